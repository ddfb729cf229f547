#include "platform/random.h"

#include "efi/rng.h"
#include "kernel_tables.h"
#include "support/arithmetic.h"
#include "support/configuration_table.h"
#include "support/firmware.h"
#include "support/log.h"
#include "support/memory.h"

namespace {

constexpr CHAR16 seed_variable[] = u"RandomSeed";
constexpr uint32_t generated_length = 32;
constexpr uint32_t max_earlier_length = 512;
constexpr uint64_t max_room = INT32_MAX;

struct seed_sources {
  EFI_RNG_PROTOCOL* rng;
  uint64_t variable_size;
  random_seed_table* earlier;
  uint32_t earlier_length;  // 0 for a table that is left out.
};

uint64_t probe_variable() {
  UINTN size = 0;
  (void)runtime_services().GetVariable(seed_variable, &random_seed_table_guid, nullptr, &size,
                                       nullptr);
  return size;
}

void find_earlier_table(seed_sources& sources) {
  sources.earlier =
      static_cast<random_seed_table*>(find_configuration_table(random_seed_table_guid));
  if (sources.earlier != nullptr && sources.earlier->seed_length <= max_earlier_length) {
    sources.earlier_length = sources.earlier->seed_length;
  }
}

EFI_STATUS allocate_table(const seed_sources& sources, random_seed_table*& table, uint64_t& size) {
  const uint64_t fixed_room =
      (sources.rng != nullptr ? generated_length : 0) + sources.earlier_length;
  if (sources.variable_size > max_room - fixed_room) return EFI_OUT_OF_RESOURCES;
  size = sizeof *table + fixed_room + sources.variable_size;
  return allocate_pool(EfiACPIReclaimMemory, size, table);
}

EFI_STATUS append_generated(EFI_RNG_PROTOCOL& rng, random_seed_table& table) {
  uint8_t* place = table.seed_bytes + table.seed_length;
  EFI_STATUS status = rng.GetRNG(&rng, &EFI_RNG_ALGORITHM_RAW, generated_length, place);
  if (status == EFI_UNSUPPORTED) status = rng.GetRNG(&rng, nullptr, generated_length, place);
  if (status == EFI_SUCCESS) table.seed_length += generated_length;
  return status;
}

// A seed that stays in the variable store would be used again, so it counts only once deleted.
EFI_STATUS append_variable(uint64_t room, random_seed_table& table) {
  uint8_t* place = table.seed_bytes + table.seed_length;
  UINTN size = room;
  EFI_STATUS status =
      runtime_services().GetVariable(seed_variable, &random_seed_table_guid, nullptr, &size, place);
  if (status == EFI_SUCCESS) {
    status = runtime_services().SetVariable(seed_variable, &random_seed_table_guid, 0, 0, nullptr);
  }
  size = min(size, room);
  if (status == EFI_SUCCESS) {
    table.seed_length += static_cast<uint32_t>(size);
  } else {
    fill_memory(place, 0, size);
  }
  return status;
}

EFI_STATUS gather_and_install(const seed_sources& sources, random_seed_table& table) {
  table.seed_length = 0;
  EFI_STATUS status = EFI_SUCCESS;
  if (sources.rng != nullptr) status = append_generated(*sources.rng, table);
  if (sources.variable_size != 0) status = append_variable(sources.variable_size, table);
  if (table.seed_length == 0) return status == EFI_SUCCESS ? EFI_NOT_FOUND : status;

  if (sources.earlier_length != 0) {
    copy_memory(table.seed_bytes + table.seed_length, sources.earlier->seed_bytes,
                sources.earlier_length);
    table.seed_length += sources.earlier_length;
  }
  return install_configuration_table(random_seed_table_guid, &table);
}

EFI_STATUS publish_new_table(const seed_sources& sources) {
  random_seed_table* table = nullptr;
  uint64_t size = 0;
  EFI_STATUS status = allocate_table(sources, table, size);
  if (status != EFI_SUCCESS) {
    log_message(LEVEL_WARNING "WARNING: Failed to allocate memory for RNG seed.\n");
    return status;
  }
  status = gather_and_install(sources, *table);
  if (status != EFI_SUCCESS) {
    fill_memory(table, 0, size);
    free_pool(table);
    log_message(LEVEL_WARNING
                "WARNING: Failed to obtain seed from EFI_RNG_PROTOCOL or EFI variable\n");
  }
  return status;
}

}  // namespace

EFI_STATUS efi_get_random_bytes(uint64_t size, void* buffer) {
  EFI_RNG_PROTOCOL* rng = nullptr;
  const EFI_STATUS status = locate_protocol(rng);
  if (status != EFI_SUCCESS) return status;
  return rng->GetRNG(rng, nullptr, size, buffer);
}

EFI_STATUS publish_random_seed() {
  seed_sources sources = {};
  const EFI_STATUS rng_status = locate_protocol(sources.rng);
  sources.variable_size = probe_variable();
  if (rng_status != EFI_SUCCESS && sources.variable_size == 0) return rng_status;
  find_earlier_table(sources);

  const EFI_STATUS status = publish_new_table(sources);
  if (status == EFI_SUCCESS && sources.earlier_length != 0) {
    fill_memory(sources.earlier->seed_bytes, 0, sources.earlier_length);
    free_pool(sources.earlier);
  }
  if (status != EFI_SUCCESS && sources.earlier != nullptr) {
    log_message(LEVEL_WARNING "WARNING: Retaining bootloader-supplied seed only");
  }
  return status;
}
