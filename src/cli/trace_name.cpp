/*
 * Both the lookup by name and the output name take their spelling from TraceExtension, so a
 * format's name and its file ending cannot drift apart.
 */
#include "cli/trace_name.hpp"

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
  // `*format` keeps its earlier value here.
  return false;
}

std::string TraceNameFor(std::string_view plot_name, TraceFormat format) {
  return OutputPathWith(plot_name, TraceExtension(format));
}

}  // namespace kurvolin
