// A plot drawn as a picture, for render and for repair --picture.
#include <new>

#include "cli/file_work.hpp"
#include "cli/output_place.hpp"
#include "cli/picture_name.hpp"
#include "cli/run_cli.hpp"
#include "cli/run_messages.hpp"

namespace kurvolin {

namespace {

PictureRenderer current_renderer = RenderPicture;

PictureOptions OptionsOf(const CliRequest& request) {
  PictureOptions options;
  options.format = request.format;
  options.width = request.width;
  options.background = request.background;
  options.pens = request.pens;
  options.page = request.page;
  return options;
}

}  // namespace

PictureRenderer SetPictureRenderer(PictureRenderer renderer) {
  const PictureRenderer before = current_renderer;
  current_renderer = renderer != nullptr ? renderer : RenderPicture;
  return before;
}

std::string WritePicture(const CliRequest& request, RunStreams& streams, std::string_view plot,
                         const FileFacts* source, const std::string& picture_name, Picture& picture,
                         std::vector<WrittenOutput>& written) {
  std::string why;
  try {
    picture = current_renderer(plot, OptionsOf(request));
    if (!picture.made) {
      why = picture.error.empty() ? std::string("drawing failed") : picture.error;
    } else if (!picture_name.empty()) {
      // Plain bytes: every byte value passes unchanged. A picture's failed write tells of
      // the picture alone, without "nothing was changed": after a repair, its plot stands.
      return WriteOutput(streams, picture_name, picture.bytes, source, kReplacesPlot, "", written);
    }
  } catch (const std::bad_alloc&) {
    why = "out of memory";
  }
  if (!why.empty()) return NoPicture(picture_name, why);
  // Drawn whole before a byte goes out: a failure leaves standard output empty.
  return WriteToStandardOutput(streams, picture.bytes);
}

void RenderOne(const CliRequest& request, const RunLedger& ledger, RunStreams& streams,
               std::size_t index, FileResult& result) {
  const std::string& name = (*ledger.inputs)[index];
  const std::string picture_name =
      PlacedOutput(request.output, PictureNameFor(NamingInputFor(name), request.format));
  InputPlot plot;
  result.failed = ReadPlotFor(request, ledger, streams, index, picture_name, kReplacesPlot, plot);
  if (!result.failed.empty()) return;
  Picture picture;
  result.failed = WritePicture(request, streams, plot.bytes, plot.Source(), picture_name, picture,
                               result.written);
  if (!result.failed.empty()) return;
  result.done = ShownInput(name) + " -> " + ShownOutput(picture_name) + SkippedNote(picture);
}

}  // namespace kurvolin
