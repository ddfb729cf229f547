#include "support/smbios.h"

#include "tests/simulator/fixture.h"

namespace {

using smbios = simulated;

TEST_F(smbios, strings_are_counted_from_one_and_never_beyond_the_set) {
  EXPECT_EQ(find_smbios_record(4), nullptr);
  firmware.add_smbios(from_hex("04 05 0000 00") + "A\0B\0\0"s);
  EXPECT_EQ(find_smbios_record(1), nullptr);

  const char* const by_number[] = {"A", "A", "B", "", nullptr, nullptr};
  for (uint8_t number = 0; number < 6; ++number) {
    EXPECT_STREQ(find_smbios_string(find_smbios_record(4), &number), by_number[number]);
    EXPECT_EQ(find_smbios_string(nullptr, &number), nullptr);
  }
}

}  // namespace
