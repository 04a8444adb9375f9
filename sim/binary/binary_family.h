// What the printers of the binary models do alike around their own commands: a bulk-out transfer is
// print data for the intake or else one command, and a printed picture goes to the folder for
// pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "sim/binary/binary_print_intake.h"
#include "sim/family.h"
#include "sim/picture_writer.h"

namespace qx::sim {

// The intake takes what is print data (`onPrint` gets each whole print); anything else is decoded and
// served, or counted as unanswered when it is no command.
template <class Decode, class Serve, class OnPrint>
void TakeBinaryTransfer(BinaryPrintIntake& intake, std::span<const uint8_t> data, uint32_t& refusedPrints,
                        uint32_t& unanswered, Decode decode, Serve serve, OnPrint onPrint) {
  switch (intake.Feed(data)) {
    case BinaryPrintIntake::Result::Taken: return;
    case BinaryPrintIntake::Result::Completed: onPrint(intake.TakePrint()); return;
    case BinaryPrintIntake::Result::Refused: ++refusedPrints; return;
    case BinaryPrintIntake::Result::NotMine: break;
  }
  const auto command = decode(data);
  if (!command) {
    ++unanswered;
    return;
  }
  serve(*command);
}

// Queues R-G-B `pixels` (rows from the top) on `writer` as a picture named after the device in
// `folder`, when a folder is set and the picture is not empty. Once delivered, its paths go to
// `files`, and why it was not written to `errors` (the latest kKeptRecordEntries).
using PictureFilesSink = std::function<void(const std::vector<std::string>& files)>;
void WriteBinaryPicture(PictureWriter& writer, const std::string& folder, const FamilyContext& context,
                        uint32_t width, uint32_t height, std::vector<uint8_t> pixels, PictureFilesSink files,
                        std::vector<std::string>* errors);

}  // namespace qx::sim
