/*
 * Checks the lookup of a configuration table by GUID against hand-made entries in the simulated
 * system table.
 */
#include "support/configuration_table.h"

#include "tests/simulator/fixture.h"

namespace {

using configuration_table = simulated;

TEST_F(configuration_table, the_first_entry_that_matches_in_every_byte_is_found) {
  const EFI_GUID wanted = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  // Differs from `wanted` in its last byte alone, which a partial comparison would miss.
  const EFI_GUID similar = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 12}};
  EXPECT_EQ(find_configuration_table(wanted), nullptr);

  char contents[3];
  EFI_CONFIGURATION_TABLE entries[] = {
      {similar, &contents[0]}, {wanted, &contents[1]}, {wanted, &contents[2]}};
  firmware.system_table.ConfigurationTable = entries;
  firmware.system_table.NumberOfTableEntries = 3;
  EXPECT_EQ(find_configuration_table(wanted), &contents[1]);
  // The match now lies past the count, so finding it would mean reading beyond the table.
  firmware.system_table.NumberOfTableEntries = 1;
  EXPECT_EQ(find_configuration_table(wanted), nullptr);
}

}  // namespace
