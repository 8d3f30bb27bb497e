// Prints one line per picture of every fixture in every format: its name, its size in
// bytes and a hash of its bytes. Built in the Linux and the Windows build alike, so that
// tools/windows-test.sh can hold the two lists against each other: the painters are the
// same code, and so must be every byte they write.
//
//   picture-hashes [FOLDER]   also writes each picture into FOLDER
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "render/picture.hpp"
#include "testing/plot_fixtures.hpp"

namespace {

using kurvolin::PictureBackground;
using kurvolin::PictureFormat;
using kurvolin::PictureOptions;

std::uint64_t Fnv1a(const std::string& bytes) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

struct Plot {
  std::string name;
  std::string bytes;
};

// Besides the analyser's plots, what they never hold: fills, dashes, turned and slanted
// labels, wide pens, dots and arcs, as a plotter's own test plots would draw them.
std::vector<Plot> Plots() {
  std::vector<Plot> plots;
  std::set<std::string> seen;  // many fixtures share their input
  for (const kurvolin::RepairFixture& f : kurvolin::RepairFixtures()) {
    if (seen.insert(f.input).second) plots.push_back({f.name + "_input", f.input});
    if (seen.insert(f.expected).second) plots.push_back({f.name + "_repaired", f.expected});
  }
  plots.push_back({"fills_and_pens",
                   "IN;SP2;PA1000,1000;RA3000,2500;SP3;PA2000,2000;RR2000,1500;SP1;PW1.5;"
                   "PA500,500;EA6000,4500;SP4;PW0.35;PA500,4800;PD;PA6000,4800;PU;"});
  plots.push_back({"dashes",
                   "IN;SP1;LT1;PA0,0;PD;PA8000,0;PU;LT2,3;PA0,400;PD;PA8000,400;PU;"
                   "LT4;PA0,800;PD;PA4000,2800,8000,800;PU;LT0;PA0,1200;PD;"
                   "PA2000,1200,4000,1300;PU;LT6,0.5;PA0,1600;PD;PA8000,3600;PU;"});
  plots.push_back({"labels",
                   "IN;SP1;SI0.4,0.6;PA500,500;LBHorizontal 0123\x03"
                   "DI0,1;PA6000,500;LBUpright\x03DI1,1;SL0.5;PA500,2000;"
                   "LBSlanted at 45\x03SP5;SR2,3;DI1,0;SL;PA500,4000;LBRELATIVE\x03"});
  plots.push_back({"polygons_with_holes",
                   "IN;SP2;PA1000,1000;PM0;PD4000,1000,4000,4000,1000,4000;PM1;PU2000,2000;"
                   "PD3000,2000,3000,3000,2000,3000;PM2;FP;SP3;FP1;SP1;EP;"
                   "SP4;PA5000,1000;PM0;PD8000,1000,6500,4000;PM2;FP;EP;"});
  plots.push_back({"wedges_and_hatches",
                   "IN;SP1;PA2500,2500;FT3,100,45;WG1500,0,120;SP2;FT4,150,30;"
                   "WG1500,120,120;SP3;FT1;WG1500,240,120;SP1;PT0.5;EW1600,0,360;"
                   "SP5;PA6000,1000;FT3,80,0;RA8000,3000;"});
  plots.push_back({"turned_and_clipped",
                   "IN;RO90;IP;SP1;PA0,0;PD;PA5000,3000;PU;IW1000,1000,4000,2500;SP2;"
                   "PA0,3000;PD;PA6000,0;PU;IW;PC3,255,128,0;SP3;PA500,500;"
                   "LBTurned \xb3 \xf3 \xfe\x03"});
  plots.push_back({"adaptive_dashes",
                   "IN;SP1;LT-2,3;PA0,0;PD;PA3000,0,3000,2000,500,2500;PU;"
                   "LT-5;PA0,3000;PD;PA6000,3100;PU;"});
  plots.push_back({"arcs_and_dots",
                   "IN;SP6;PW0.7;PA4000,3000;CI1500;PA1000,1000;PD;"
                   "AA1000,3000,270;PU;PA5000,500;PD;PA5000,500;PU;"
                   "PA5200,500;PD;PR0,0;PU;"});
  return plots;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "";
  struct Variant {
    const char* name;
    PictureFormat format;
    PictureBackground background;
    int width;
  };
  const Variant variants[] = {
      {"png", PictureFormat::Png, PictureBackground::White, kurvolin::kDefaultPictureWidth},
      {"svg", PictureFormat::Svg, PictureBackground::White, kurvolin::kDefaultPictureWidth},
      {"pdf", PictureFormat::Pdf, PictureBackground::White, kurvolin::kDefaultPictureWidth},
      {"black.png", PictureFormat::Png, PictureBackground::Black, 700},
  };
  int status = 0;
  for (const Plot& plot : Plots()) {
    for (const Variant& v : variants) {
      PictureOptions options;
      options.format = v.format;
      options.background = v.background;
      options.width = v.width;
      const kurvolin::Picture picture = kurvolin::RenderPicture(plot.bytes, options);
      if (!picture.made) {
        std::printf("%s.%s not made: %s\n", plot.name.c_str(), v.name, picture.error.c_str());
        status = 1;
        continue;
      }
      std::printf("%s.%s %zu %016llx\n", plot.name.c_str(), v.name, picture.bytes.size(),
                  static_cast<unsigned long long>(Fnv1a(picture.bytes)));
      if (folder.empty()) continue;
      const std::string name = folder + "/" + plot.name + "." + v.name;
      std::FILE* out = std::fopen(name.c_str(), "wb");
      if (out == nullptr ||
          std::fwrite(picture.bytes.data(), 1, picture.bytes.size(), out) != picture.bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", name.c_str());
        status = 1;
      }
      if (out != nullptr) std::fclose(out);
    }
  }
  return status;
}
