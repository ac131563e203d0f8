/* The floor of the whole-run comparison: the same ten records, each with CR LF, in ten
   write calls, and nothing else. The bytes are the tests' expected report, built in. */
#include <string.h>
#include <unistd.h>

#include "expected_report_bytes.h"

int main(void) {
    const char* record = expectedReport;
    const char* const end = expectedReport + sizeof expectedReport;
    while (record < end) {
        const char* const lineEnd = memchr(record, '\n', (size_t)(end - record));
        const char* const next = lineEnd != NULL ? lineEnd + 1 : end;
        if (write(1, record, (size_t)(next - record)) < 0) return 38;
        record = next;
    }
    return 0;
}
