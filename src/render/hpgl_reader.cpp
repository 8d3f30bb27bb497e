// The reader's walk: each mnemonic the scanner finds is carried out through the command
// table (hpgl/commands.hpp) onto the drawing builder (hpgl/builder.hpp); then the sheet
// the plot was made for, when the caller left it to the plot.
#include "render/hpgl_reader.hpp"

#include "render/hpgl/commands.hpp"
#include "render/hpgl/sheets.hpp"

namespace kurvolin {
namespace {

Drawing Read(std::string_view plot, const hpgl::Sheet& sheet) {
  hpgl::Plotter p;
  p.scan.in = plot;
  p.out = hpgl::StartDrawing(plot.size(), sheet);
  hpgl::ResetPlotter(p);
  int name = 0;
  while (hpgl::NextMnemonic(p.scan, name)) hpgl::Dispatch(p, name);
  Drawing drawing = hpgl::FinishDrawing(p.out);
  drawing.skipped += p.scan.skipped;
  return drawing;
}

}  // namespace

bool PlotterPageNamed(std::string_view name, PlotterPage* page) {
  for (const hpgl::Sheet& sheet : hpgl::kSheets) {
    if (name == sheet.name) {
      *page = sheet.page;
      return true;
    }
  }
  return false;
}

Drawing ReadHpgl(std::string_view plot, PlotterPage page) {
  if (page != PlotterPage::Fitted) return Read(plot, hpgl::SheetOf(page));
  // Read for the smallest sheet; a plot that draws beyond it was made for a larger one,
  // and is read again for the smallest that holds it (or the largest there is).
  Drawing drawing = Read(plot, hpgl::kSheets[0]);
  if (hpgl::WithinFarEdges(hpgl::kSheets[0], drawing)) return drawing;
  std::size_t fit = 1;
  while (fit + 1 < hpgl::kSheetCount && !hpgl::WithinFarEdges(hpgl::kSheets[fit], drawing)) ++fit;
  drawing = Drawing{};
  return Read(plot, hpgl::kSheets[fit]);
}

}  // namespace kurvolin
