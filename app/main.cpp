// orvella [FILE or orvella: address]...: the mind-mapping application.

#include "app/shell/ApplicationMain.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    const int result = orvellaMain(argc, argv);
    // Everything is saved and closed: the caches that live as long as the process end with it
    // instead of being taken apart one entry at a time.
    std::fflush(nullptr);
    std::_Exit(result);
}
