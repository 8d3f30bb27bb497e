#include "render/hpgl/commands.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kurvolin::hpgl {
namespace {

constexpr int M(const char (&name)[3]) { return Mnemonic(name[0], name[1]); }

constexpr Command kCommands[] = {
    // Configuration and status.
    {M("IN"), Initialize, true},
    {M("DF"), DefaultValues, true},
    {M("IP"), InputP1P2, true},
    {M("SC"), Scale, true},
    {M("IW"), InputWindow, true},
    {M("RO"), Rotate, true},
    // Vectors.
    {M("PA"), PlotAbsolute, true},
    {M("PR"), PlotRelative, true},
    {M("PU"), PenUp, true},
    {M("PD"), PenDown, true},
    {M("PE"), PolylineEncoded, true},
    {M("CI"), Circle, true},
    {M("AA"), ArcAbsolute, true},
    {M("AR"), ArcRelative, true},
    {M("EA"), EdgeRectangleAbsolute, false},
    {M("ER"), EdgeRectangleRelative, false},
    {M("RA"), FillRectangleAbsolute, false},
    {M("RR"), FillRectangleRelative, false},
    {M("WG"), FillWedge, false},
    {M("EW"), EdgeWedge, false},
    {M("TL"), TickLength, true},
    {M("XT"), XTick, false},
    {M("YT"), YTick, false},
    // Polygons.
    {M("PM"), PolygonMode, true},
    {M("EP"), EdgePolygon, false},
    {M("FP"), FillPolygon, false},
    // Lines and fills.
    {M("SP"), SelectPen, true},
    {M("LT"), LineType, true},
    {M("PW"), PenWidth, true},
    {M("PC"), AssignPenColor, true},
    {M("FT"), FillType, true},
    {M("PT"), PenThickness, true},
    // Characters and labels.
    {M("LB"), Label, false},
    {M("SI"), AbsoluteCharacterSize, true},
    {M("SR"), RelativeCharacterSize, true},
    {M("DI"), AbsoluteDirection, true},
    {M("DR"), RelativeDirection, true},
    {M("SL"), CharacterSlant, true},
    {M("ES"), ExtraSpace, true},
    {M("LO"), LabelOrigin, true},
    {M("CP"), CharacterPlot, true},
    {M("DT"), DefineLabelTerminator, true},
    {M("CS"), StandardCharacterSet, true},
    {M("CA"), AlternateCharacterSet, true},
    {M("SS"), SelectStandardSet, true},
    {M("SA"), SelectAlternateSet, true},
    {M("SM"), SymbolMode, true},
    {M("UC"), UserDefinedCharacter, false},
    // Output, status, digitizing, media and the like: nothing on paper.
    {M("OP"), Ignore, true},
    {M("OI"), Ignore, true},
    {M("OS"), Ignore, true},
    {M("OE"), Ignore, true},
    {M("OC"), Ignore, true},
    {M("OF"), Ignore, true},
    {M("OH"), Ignore, true},
    {M("OW"), Ignore, true},
    {M("OD"), Ignore, true},
    {M("OA"), Ignore, true},
    {M("OL"), Ignore, true},
    {M("OG"), Ignore, true},
    {M("OT"), Ignore, true},
    {M("VS"), Ignore, true},
    {M("FS"), Ignore, true},
    {M("CT"), Ignore, true},
    {M("CV"), Ignore, true},
    {M("NR"), Ignore, true},
    {M("AS"), Ignore, true},
    {M("PG"), Ignore, true},
    {M("EC"), Ignore, true},
    {M("QL"), Ignore, true},
    {M("BP"), Ignore, true},
    {M("PS"), Ignore, true},
    {M("AC"), Ignore, true},
    {M("CR"), Ignore, true},
    {M("NP"), Ignore, true},
    {M("MC"), Ignore, true},
    {M("PP"), Ignore, true},
    {M("WU"), Ignore, true},
    {M("LA"), Ignore, true},
    {M("RF"), Ignore, true},
    {M("SV"), Ignore, true},
    {M("TR"), Ignore, true},
    {M("CF"), Ignore, true},
    {M("SD"), Ignore, true},
    {M("AD"), Ignore, true},
    {M("SB"), Ignore, true},
    {M("KY"), Ignore, true},
    {M("GC"), Ignore, true},
    {M("DC"), Ignore, true},
    {M("DP"), Ignore, true},
    {M("IM"), Ignore, true},
    {M("IV"), Ignore, true},
    {M("CC"), Ignore, true},
    {M("CM"), Ignore, true},
    {M("FR"), Ignore, true},
    {M("MG"), Ignore, true},
};

// The table by mnemonic, for a lookup of one step: each pair of letters' place in the
// table plus one, 0 for none.
constexpr std::size_t Slot(int name) {
  return static_cast<std::size_t>(((name >> 8) - 'A') * 26 + ((name & 0xff) - 'A'));
}
constexpr auto kSlots = [] {
  std::array<std::uint8_t, 26 * 26> slots{};
  for (std::size_t i = 0; i < std::size(kCommands); ++i) {
    slots[Slot(kCommands[i].name)] = static_cast<std::uint8_t>(i + 1);
  }
  return slots;
}();

bool IsUpper(int c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

const Command* CommandNamed(int name) {
  if (!IsUpper(name >> 8) || !IsUpper(name & 0xff)) return nullptr;
  const std::uint8_t slot = kSlots[Slot(name)];
  return slot == 0 ? nullptr : &kCommands[slot - 1];
}

void Dispatch(Plotter& p, int name) {
  const Command* command = CommandNamed(name);
  if (command == nullptr) {
    ++p.scan.skipped;
    SkipNumbers(p.scan);
    return;
  }
  if (!p.polygons.mode || command->in_polygon_mode) {
    command->handler(p);
    return;
  }
  // Read with the pen held off the paper: every handler asks for the pen before it spends
  // anything of a budget, and pen 0 draws nothing, so the command checks its numbers and
  // moves the pen as ever and leaves no mark.
  const int pen = p.lines.pen;
  p.lines.pen = 0;
  command->handler(p);
  p.lines.pen = pen;
}

}  // namespace kurvolin::hpgl
