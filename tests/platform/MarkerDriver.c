/* A shared library that only leaves a mark when it is loaded: the file named by
   TV_MARKER_FILE. The ODBC tests name it as a "driver" inside a data-source name to
   show that the name never makes the driver manager load it. */
#include <stdio.h>
#include <stdlib.h>

__attribute__((constructor)) static void LeaveMark(void)
{
    const char* path = getenv("TV_MARKER_FILE");
    if (path) {
        FILE* f = fopen(path, "w");
        if (f)
            fclose(f);
    }
}
