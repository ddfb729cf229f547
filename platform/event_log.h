// Handing the firmware's measurement log on to the kernel.
#pragma once

// Publishes a copy of the log as a tpm_event_log_table, if the firmware keeps one. The table is
// never freed. No failure here matters to the boot.
void publish_tpm_event_log();
