/*
 * Checks how publish_random_seed joins firmware random bytes, a stored variable and an earlier
 * seed table into one new table. The three sources have different lengths and contents, so the
 * result shows which were used and in what order. The tests also follow what becomes of the
 * secrets: the variable has to be deleted before its bytes count, and buffers must be zero when
 * they are freed.
 */
#include "platform/random.h"

#include "tests/simulator/fixture.h"

namespace {

constexpr char no_seed[] = "WARNING: Failed to obtain seed from EFI_RNG_PROTOCOL or EFI variable";
// Written with its prefix because it is compared as it stands, without logged().
constexpr char retaining[] = "EFI stub: WARNING: Retaining bootloader-supplied seed only";

bytes table_of(const bytes& seed) { return little_endian(seed.size(), 4) + seed; }

struct random_seed : simulated {
  void add_rng() {
    firmware.add_rng();
    firmware.random_bytes = generated;
  }
  void add_variable() { firmware.variables["seed:RandomSeed"] = {stored}; }

  const bytes generated = noise(32, 1);
  const bytes stored = noise(64, 2);
  // 512 bytes is the longest earlier seed that is still accepted; one more and it is ignored.
  const bytes earlier = noise(512, 3);
};

TEST_F(random_seed, joins_its_three_sources_and_destroys_the_two_that_could_be_used_again) {
  add_rng();
  add_variable();
  firmware.add_table("seed", table_of(earlier));
  ASSERT_EQ(publish_random_seed(), EFI_SUCCESS);
  EXPECT_EQ(firmware.table("seed"), table_of(generated + stored + earlier));
  EXPECT_THAT(firmware.variables, IsEmpty());
  // The old table is freed with its length intact and its seed overwritten.
  EXPECT_THAT(firmware.freed_pools, ElementsAre(table_of(bytes(512, '\0'))));
  EXPECT_THAT(firmware.holdings(), ElementsAre("table seed 9"));
}

TEST_F(random_seed, an_earlier_table_that_is_too_long_is_replaced_but_not_touched) {
  add_variable();
  firmware.add_table("seed", table_of(earlier + "x"));
  ASSERT_EQ(publish_random_seed(), EFI_SUCCESS);
  EXPECT_EQ(firmware.table("seed"), table_of(stored));
  EXPECT_THAT(firmware.freed_pools, IsEmpty());
}

TEST_F(random_seed, the_default_algorithm_stands_in_only_for_an_unsupported_raw_one) {
  add_rng();
  // Another error than EFI_UNSUPPORTED ends the attempt, so the first call asks once and the
  // second asks twice, which makes the three calls listed below.
  firmware.fail("GetRNG raw");
  EXPECT_EQ(publish_random_seed(), EFI_DEVICE_ERROR);
  firmware.fail("GetRNG raw", EFI_UNSUPPORTED);
  EXPECT_EQ(publish_random_seed(), EFI_SUCCESS);
  EXPECT_THAT(firmware.calls_starting_with({"GetRNG"}),
              ElementsAre("GetRNG raw 32", "GetRNG raw 32", "GetRNG default 32"));
  EXPECT_EQ(firmware.table("seed"), table_of(generated));
}

TEST_F(random_seed, a_variable_that_stays_in_the_store_is_wiped_and_left_out) {
  const std::function<void()> cases[] = {
      [&] { firmware.fail("SetVariable"); },
      [&] {
        // The hook runs after the variable's size was asked for and before it is read, so it no
        // longer fits the space reserved for it.
        firmware.before("GetRNG", [&] { firmware.variables["seed:RandomSeed"].value += "grown"; });
      },
  };
  for (const auto& arrange : cases) {
    restart();
    add_rng();
    add_variable();
    arrange();
    ASSERT_EQ(publish_random_seed(), EFI_SUCCESS);
    // The length counts the 32 generated bytes alone. The 64 set aside for the variable stay in
    // the table as zeros, since a value still in the store could be used again on a later boot.
    EXPECT_EQ(firmware.table("seed"), table_of(generated) + bytes(64, '\0'));
  }
}

TEST_F(random_seed, without_a_source_of_its_own_it_does_nothing) {
  firmware.add_table("seed", table_of(earlier));
  EXPECT_EQ(publish_random_seed(), EFI_NOT_FOUND);
  // An earlier seed is no reason to build a new table. The size query with 0 finds no variable,
  // and nothing is allocated.
  EXPECT_THAT(firmware.calls, ElementsAre("LocateProtocol rng", "GetVariable seed:RandomSeed 0"));
}

TEST_F(random_seed, a_failure_wipes_the_pool_and_keeps_the_earlier_table) {
  const std::pair<std::function<void()>, EFI_STATUS> cases[] = {
      {[&] { firmware.fail("InstallTable"); }, EFI_DEVICE_ERROR},
      {[&] { firmware.fail("SetVariable"); }, EFI_DEVICE_ERROR},
      {[&] {
         // The variable loses its value between the size query and the read.
         firmware.before("AllocatePool", [&] { firmware.variables["seed:RandomSeed"] = {}; });
       },
       EFI_NOT_FOUND},
  };
  for (const auto& [arrange, status] : cases) {
    restart();
    add_variable();
    firmware.add_table("seed", table_of(earlier));
    arrange();
    EXPECT_EQ(publish_random_seed(), status);
    EXPECT_EQ(firmware.console(), logged({no_seed}) + retaining);
    // The whole pool is cleared, its length field included: 4 + 64 + 512 bytes.
    EXPECT_THAT(firmware.freed_pools, ElementsAre(bytes(4 + 64 + 512, '\0')));
    EXPECT_EQ(firmware.table("seed"), table_of(earlier));
  }
}

TEST_F(random_seed, a_variable_too_large_for_the_table_is_a_failed_allocation) {
  // Static, because a lambda that is stored as a plain function pointer cannot capture a local
  // variable.
  static uint64_t claimed_size;
  // With the 32 generated bytes added, the first size reaches 2^31, the second 2^32 and the last
  // wraps to 0 in 64 bits. The third would look like 16 if cut to 32 bits.
  for (const uint64_t size : {0x7fffffe0UL, 0xffffffe0UL, 0x100000010UL, UINT64_MAX - 31}) {
    restart();
    add_rng();
    claimed_size = size;
    firmware.runtime_services.GetVariable = [](auto, auto, auto, UINTN* reported, auto) {
      *reported = claimed_size;
      return EFI_BUFFER_TOO_SMALL;
    };
    EXPECT_EQ(publish_random_seed(), EFI_OUT_OF_RESOURCES);
    EXPECT_EQ(firmware.console(), logged({"WARNING: Failed to allocate memory for RNG seed."}));
    // The size is turned down before memory is requested or random bytes are drawn.
    EXPECT_THAT(firmware.calls_starting_with({"AllocatePool", "GetRNG"}), IsEmpty());
  }
}

}  // namespace
