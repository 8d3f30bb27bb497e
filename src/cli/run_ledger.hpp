// The run's ledger: what one run has read and written so far, so that no file of the run
// overwrites what an earlier one wrote or what any one of them reads.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "files/read_file.hpp"
#include "files/replace_file.hpp"

namespace kurvolin {

// An output that a file of the run wrote, and who it was as the safe write saw it while
// still holding it: looked up by its name afterwards, it could already be another run's.
struct WrittenOutput {
  std::string name;
  ReplacedFile replaced;
};

// Who the file behind a name is, as the file layer's identity (IdentityOf) tells files
// apart: one key for every spelling and link of one file. Taken once per name, so that a
// batch of N files compares keys, not N times N names on the disk.
struct FileKey {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  friend auto operator<=>(const FileKey&, const FileKey&) = default;
};

// A key is a file's number on its device, and it stands for that file only while the file
// lasts: other runs in the same folder replace and remove files at any moment, and the
// system hands a freed number to the next new file, which may be theirs. So a key is
// trusted only together with the name it was taken under: a name that comes to have a
// recorded key is that file only while the recorded name still leads to it as well.
struct RunLedger {
  const std::vector<std::string>* inputs = nullptr;
  // The inputs under each key and each name, in the order given.
  std::map<FileKey, std::vector<std::size_t>> input_keys;
  std::map<std::string, std::vector<std::size_t>> input_names;
  // The input each output was written from, and under its key the output's name too. Of
  // two outputs under one key the later holds: the earlier was gone before the later was
  // made, or the system could not have given its number again.
  struct Writer {
    std::size_t input = 0;
    std::string name;
  };
  std::map<FileKey, Writer> written_keys;
  std::map<std::string, std::size_t> written_names;
};

// The ledger of a run over `inputs`, which must outlive it; standard input ("-") is no
// file to record.
RunLedger LedgerOf(const std::vector<std::string>& inputs);

// Records `output` as written from input number `input`.
void NoteWritten(RunLedger& ledger, const WrittenOutput& output, std::size_t input);

enum class ClashKind {
  None,
  WrittenBefore,  // an earlier file of the run wrote it
  NamedInput,     // no file stands there yet, but an input of the run is named so
  ReplacesInput,  // it is an input of the run, under its name or another spelling or link
};

struct OutputClash {
  ClashKind kind = ClashKind::None;
  const std::string* input = nullptr;  // the input it was written from, or the one it is
  // The file that stood under the output's name as the ledger looked, where one did, so
  // that a caller who compares it with its own plot need not look again.
  bool exists = false;
  FileKey key = {};
};

// The key of the file that `facts` tell of.
inline FileKey KeyOf(const FileFacts& facts) { return FileKey{facts.device, facts.file}; }

// What keeps `output`, an output of input number `self`, from being written; ClashKind::None
// when nothing does. `self` past the inputs holds the output from the input itself too. An
// input that is itself an earlier output of the repair may be replaced.
OutputClash ClashOf(const RunLedger& ledger, const std::string& output, std::size_t self);

}  // namespace kurvolin
