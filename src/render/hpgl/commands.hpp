// The commands, grouped as the HP-GL/2 reference groups them, each group in its own file,
// and the one table that names them: a command's mnemonic, its handler and whether polygon
// mode allows it. A handler reads its own parameters from the plotter's scanner.
#pragma once

#include "render/hpgl/plotter.hpp"

namespace kurvolin::hpgl {

using Handler = void (*)(Plotter&);

struct Command {
  int name;  // Mnemonic('P', 'A'), ...
  Handler handler;
  // Polygon mode keeps the moves of the vector commands for its polygon; the commands that
  // draw something of their own (edges and fills, labels, ticks) it does not allow: they
  // are read as always, their numbers checked and the pen moved as it would move, but they
  // draw nothing.
  bool in_polygon_mode;
};

// The command of a mnemonic, or nullptr for one the table does not know.
const Command* CommandNamed(int name);

// Reads and carries out the command `name` (its mnemonic already read); an unknown one is
// passed over with its numbers and counted.
void Dispatch(Plotter& p, int name);

// Configuration and status (configuration.cpp).
void Initialize(Plotter& p);     // IN
void DefaultValues(Plotter& p);  // DF
void InputP1P2(Plotter& p);      // IP
void Scale(Plotter& p);          // SC
void InputWindow(Plotter& p);    // IW
void Rotate(Plotter& p);         // RO
// The commands that put nothing on paper (OP, OI, VS, ...): read with their numbers, and
// otherwise ignored.
void Ignore(Plotter& p);

// Vectors (vectors.cpp).
void PlotAbsolute(Plotter& p);           // PA
void PlotRelative(Plotter& p);           // PR
void PenUp(Plotter& p);                  // PU
void PenDown(Plotter& p);                // PD
void PolylineEncoded(Plotter& p);        // PE
void Circle(Plotter& p);                 // CI
void ArcAbsolute(Plotter& p);            // AA
void ArcRelative(Plotter& p);            // AR
void EdgeRectangleAbsolute(Plotter& p);  // EA
void EdgeRectangleRelative(Plotter& p);  // ER
void FillRectangleAbsolute(Plotter& p);  // RA
void FillRectangleRelative(Plotter& p);  // RR
void FillWedge(Plotter& p);              // WG
void EdgeWedge(Plotter& p);              // EW
void TickLength(Plotter& p);             // TL
void XTick(Plotter& p);                  // XT
void YTick(Plotter& p);                  // YT

// Polygons (polygons.cpp).
void PolygonMode(Plotter& p);  // PM
void EdgePolygon(Plotter& p);  // EP
void FillPolygon(Plotter& p);  // FP

// Lines and fills (lines_fills.cpp).
void SelectPen(Plotter& p);       // SP
void LineType(Plotter& p);        // LT
void PenWidth(Plotter& p);        // PW
void AssignPenColor(Plotter& p);  // PC
void FillType(Plotter& p);        // FT
void PenThickness(Plotter& p);    // PT

// Characters and labels (labels.cpp).
void Label(Plotter& p);                  // LB
void AbsoluteCharacterSize(Plotter& p);  // SI
void RelativeCharacterSize(Plotter& p);  // SR
void AbsoluteDirection(Plotter& p);      // DI
void RelativeDirection(Plotter& p);      // DR
void CharacterSlant(Plotter& p);         // SL
void ExtraSpace(Plotter& p);             // ES
void LabelOrigin(Plotter& p);            // LO
void CharacterPlot(Plotter& p);          // CP
void DefineLabelTerminator(Plotter& p);  // DT
void StandardCharacterSet(Plotter& p);   // CS
void AlternateCharacterSet(Plotter& p);  // CA
void SelectStandardSet(Plotter& p);      // SS
void SelectAlternateSet(Plotter& p);     // SA
void SymbolMode(Plotter& p);             // SM
void UserDefinedCharacter(Plotter& p);   // UC

}  // namespace kurvolin::hpgl
