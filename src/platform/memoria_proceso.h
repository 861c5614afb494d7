#pragma once
// How the process's allocator keeps memory it frees. Work that takes and frees a few hundred
// kilobytes at a time (a zip entry's compressor for each message to customs: its window and hash
// tables) otherwise gives that memory back to the system at every free and takes it again at the
// next allocation, paying for fresh zeroed pages each time: that was most of the time of
// building a relay request. Called once at start-up, before other threads exist.

namespace dravolt {

// Blocks under 1 MB come from the heap, and up to 4 MB freed at its top stay with the process.
void preparo_memoria_proceso();

}  // namespace dravolt
