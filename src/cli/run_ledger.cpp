#include "cli/run_ledger.hpp"

#include "cli/arguments.hpp"
#include "files/read_file.hpp"
#include "repair/plot_kind.hpp"

namespace kurvolin {

namespace {

bool KeyOf(const std::string& name, FileKey* key) {
  FileFacts facts;
  if (name.empty() || !IdentityOf(name, &facts)) return false;
  *key = KeyOf(facts);
  return true;
}

// Whether `name` leads to the file of `key` still.
bool StillLeadsTo(const std::string& name, const FileKey& key) {
  FileFacts file;
  file.device = key.device;
  file.file = key.file;
  return LeadsTo(name, file);
}

// The name of the first input among `numbers` that is not number `self` and is still the
// file of `key` (every one where no key is given), or null.
const std::string* OtherThan(const RunLedger& ledger, const std::vector<std::size_t>& numbers,
                             std::size_t self, const FileKey* key = nullptr) {
  for (const std::size_t i : numbers) {
    const std::string& input = (*ledger.inputs)[i];
    if (i != self && (key == nullptr || StillLeadsTo(input, *key))) return &input;
  }
  return nullptr;
}

// Whether the file is an earlier output of the repair, as the repair itself would tell when
// it reads it. Outputs are plain bytes, so the file's bytes serve. False when it cannot be
// read: then it is taken for a plot of its own. Another run may replace an earlier output
// while it is read here, which is no reason to take it for a plot: it is read again, a few
// times, before a file that changes at every look counts as one.
bool IsEarlierOutputFile(const std::string& name) {
  constexpr int kLooks = 3;
  std::string bytes;
  FileProblem problem = FileProblem::Changed;
  for (int look = 0; look < kLooks && problem == FileProblem::Changed; ++look) {
    problem = ReadWholeFile(name, bytes, nullptr);
  }
  return problem == FileProblem::None && IsEarlierOutput(bytes);
}

// ClashOf, with what stands under `output` looked up: whether a file does, and its key.
OutputClash ClashUnder(const RunLedger& ledger, const std::string& output, std::size_t self,
                       bool exists, const FileKey& key) {
  if (auto named = ledger.written_names.find(output); named != ledger.written_names.end()) {
    return {ClashKind::WrittenBefore, &(*ledger.inputs)[named->second]};
  }
  if (auto keyed = ledger.written_keys.find(key);
      exists && keyed != ledger.written_keys.end() && StillLeadsTo(keyed->second.name, key)) {
    return {ClashKind::WrittenBefore, &(*ledger.inputs)[keyed->second.input]};
  }
  const std::string* input = nullptr;
  if (auto named = ledger.input_names.find(output); named != ledger.input_names.end()) {
    input = OtherThan(ledger, named->second, self);
  }
  if (auto keyed = ledger.input_keys.find(key);
      input == nullptr && exists && keyed != ledger.input_keys.end()) {
    input = OtherThan(ledger, keyed->second, self, &key);
  }
  // An input that is itself an earlier repair ("repair *.plt" run again in a folder) is
  // skipped when its turn comes, and replacing it is what the repair of its plot is for;
  // only a plot of its own must never be lost to another plot's output.
  if (input == nullptr || IsEarlierOutputFile(*input)) return {};
  // A name with no file behind it yet is refused all the same: the run would go on to read
  // as a plot of its own the output it had just written there.
  return {exists ? ClashKind::ReplacesInput : ClashKind::NamedInput, input};
}

}  // namespace

RunLedger LedgerOf(const std::vector<std::string>& inputs) {
  RunLedger ledger;
  ledger.inputs = &inputs;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (inputs[i] == kStandardStream) continue;
    ledger.input_names[inputs[i]].push_back(i);
    FileKey key;
    if (KeyOf(inputs[i], &key)) ledger.input_keys[key].push_back(i);
  }
  return ledger;
}

void NoteWritten(RunLedger& ledger, const WrittenOutput& output, std::size_t input) {
  ledger.written_names.emplace(output.name, input);
  if (output.replaced.identified) {
    ledger.written_keys.insert_or_assign(KeyOf(output.replaced.facts),
                                         RunLedger::Writer{input, output.name});
  }
}

OutputClash ClashOf(const RunLedger& ledger, const std::string& output, std::size_t self) {
  FileKey key;
  const bool exists = KeyOf(output, &key);
  OutputClash clash = ClashUnder(ledger, output, self, exists, key);
  clash.exists = exists;
  clash.key = key;
  return clash;
}

}  // namespace kurvolin
