// orvella [FILE or orvella: address]...: the mind-mapping application.

#include "app/shell/ApplicationMain.h"

int main(int argc, char **argv)
{
    return orvellaMain(argc, argv);
}
