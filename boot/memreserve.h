// The root of the list in which the kernel records memory that must survive into its successor.
#pragma once

// Installs an empty memreserve_table unless there is one already. The table is never freed.
void ensure_memreserve_table();
