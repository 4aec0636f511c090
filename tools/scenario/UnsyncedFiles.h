#pragma once

namespace tw::scenario {

// Makes every SQLite file this process opens skip its syncs to disk. A simulated week writes ten
// thousand minutes within seconds; waiting for the disk after each write would take minutes of real
// time and protect nothing a script needs. The files themselves are written exactly as the program
// writes them. Call before any file is opened.
void skipFileSyncs();

}  // namespace tw::scenario
