/* The floor of the whole-run comparison: the same ten records, each with CR LF, in ten
   write calls, and nothing else. */
#include <string.h>
#include <unistd.h>

static const char* const records[] = {
    "  Valorile aproximative si exacte\r\n",
    "x1a:          -0.02501488\r\n",
    "x1aMod, x1T:  -0.02501564 -0.025015645\r\n",
    "\r\n",
    "x2a, x2T:    -39.97498   -39.974984\r\n",
    "\r\n",
    " Erori relative in x1; x1_modificat, x2:\r\n",
    "  3.0677194E-05  0.0000000E+00  0.0000000E+00\r\n",
    "\r\n",
    "Apasa orice tasta\r\n",
};

int main(void) {
    for (size_t i = 0; i < sizeof records / sizeof records[0]; ++i) {
        if (write(1, records[i], strlen(records[i])) < 0) return 38;
    }
    return 0;
}
