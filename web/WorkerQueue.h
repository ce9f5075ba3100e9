// What the page's worker queues (Module.zqPictures, Module.zqSounds) say of
// the job at their head, read into the program.
#pragma once

#include <string>

namespace web {

// The head job's error text ("" when it has none), UTF-8.
std::string workerHeadError(const char* queue);

}  // namespace web
