#include "cli/trace_name.hpp"

#include "files/path_parts.hpp"
#include "repair/output_name.hpp"

namespace kurvolin {

std::string_view TraceExtension(TraceFormat format) {
  return format == TraceFormat::Json ? "json" : "csv";
}

bool TraceFormatNamed(std::string_view name, TraceFormat* format) {
  for (const TraceFormat candidate : {TraceFormat::Csv, TraceFormat::Json}) {
    if (name == TraceExtension(candidate)) {
      *format = candidate;
      return true;
    }
  }
  return false;
}

std::string TraceNameFor(std::string_view plot_name, TraceFormat format) {
  // The same stem as the picture and the repaired plot, so that every output of one plot
  // stands beside the others under one name.
  std::string name = PathPart(plot_name) + OutputStemFor(plot_name);
  name += '.';
  name += TraceExtension(format);
  return name;
}

}  // namespace kurvolin
