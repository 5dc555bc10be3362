#pragma once

// Gives the pages the heap holds free back to the system (glibc's malloc_trim). Freed memory
// otherwise stays with the process: a load made while the previous one was still held, and
// millions of small blocks freed, leave the heap larger after every such load. Nothing happens
// where the C library has no such call.
void returnFreedHeapMemory();
