// A small program that waits, for the tests to copy, sign and start: a process whose program file
// a test knows byte for byte.
#include <windows.h>

int wmain() {
    Sleep(INFINITE);
    return 0;
}
