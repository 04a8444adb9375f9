/*
 * Queues a decoded picture on the picture writer and reports what came of it through callbacks.
 */
#include "sim/binary/binary_family.h"

#include "sim/png_writer.h"
#include "sim/record_bound.h"

namespace qx::sim {

void WriteBinaryPicture(PictureWriter& writer, const std::string& folder, const FamilyContext& context,
                        uint32_t width, uint32_t height, std::vector<uint8_t> pixels, PictureFilesSink files,
                        std::vector<std::string>* errors) {
  // Nothing is queued without a folder or with a zero side, so neither `files` nor `errors` hears
  // of it.
  if (folder.empty() || width == 0 || height == 0) return;
  const std::string& serial = context.identity().serial;
  writer.Write({folder, PictureFileStem(serial), {width, height, PngColour::kRgb, std::move(pixels)}, std::nullopt,
                "printer " + serial},
               [files = std::move(files), errors](const PictureOutcome& outcome) {
                 files(outcome.files);
                 // A written picture only reports its files. A failure also appends its error and
                 // trims the list to the newest entries.
                 if (outcome.written) return;
                 errors->push_back(outcome.error);
                 KeepLatestEntries(errors, kKeptRecordEntries);
               });
}

}  // namespace qx::sim
