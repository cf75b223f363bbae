/*
 * Hints sequential reading for the whole file, as length 0 means to its end.
 */
#include "platform/host/read_advice.h"

#include <fcntl.h>

namespace platform {

void AdviseSequentialRead(File& file) { ::posix_fadvise(file.Descriptor(), 0, 0, POSIX_FADV_SEQUENTIAL); }

}  // namespace platform
