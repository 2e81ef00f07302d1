#include "platform/text_file.h"
namespace platform {
FILE* open_text_file(const char* path) { return std::fopen(path, "w"); }
}
