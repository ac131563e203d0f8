// The console output unit: number -1, name "CONOUT$", its records on the process's
// standard output.
#pragma once

#include "platform/standard_output.h"
#include "report_output/record_writer.h"

namespace zolvex::report_output {

// Delivers records to the process's standard output as the platform gives it.
class ConsoleOutputDevice final : public RecordDevice {
  public:
    Status connect() override;
    Status writeRecord(const char* bytes, std::size_t length) override;

  private:
    void tellOfAFailedCut(int cutError) const;

    platform::Handle handle_ = 0;
    bool present_ = true;  // false: no standard output at all, every record is dropped
    // A disk file is cut where the first record goes, so older data never survives it; a
    // file that cannot be cut still takes every record.
    bool endOfFilePending_ = false;
};

constexpr int consoleOutputUnitNumber = -1;
constexpr const char* consoleOutputUnitName = "CONOUT$";

// The console output unit: number -1, name "CONOUT$", on the process's standard output.
// Unconnected until the first statement connects it.
RecordWriter& consoleOutput();

}  // namespace zolvex::report_output
