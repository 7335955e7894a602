// Writes the examples of the language guide as golden scripts.
//
//   guide_extract <guide-folder> <out-folder>
//
// Every fenced block of the guide's Markdown files whose info string begins with the word
// "rakupo" is one example:
//
//   ```rakupo              written as <out>/<chapter>/<NN>/example.rkp
//   ```rakupo hello.rkp    written as <out>/<chapter>/<NN>/hello.rkp (the name error messages show)
//
// <chapter> is the Markdown file's name without ".md" and <NN> the block's number in it, so every
// example runs alone in its own folder under the name it is given. The block's text is copied as
// it stands (UTF-8, with its "// expect:" comments); the golden runner checks it. Blocks of any
// other language (```text for fragments) are left alone. The out folder is emptied first, so an
// example taken out of the guide does not run on. A fence that is not closed, a name that is not a
// plain ".rkp" file name, or a guide without any example is an error (status 1).

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Example {
  std::string name;  // file name of the script
  std::string text;  // the block's lines, each ending in "\n"
  int line = 0;      // line of the opening fence
};

std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  std::size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

bool PlainScriptName(const std::string& name) {
  if (name.size() < 5 || name.compare(name.size() - 4, 4, ".rkp") != 0) return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
  });
}

// Reads the examples of one Markdown file; problems are appended as "file:line: text".
std::vector<Example> ReadExamples(const fs::path& file, std::vector<std::string>& problems) {
  std::vector<Example> examples;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  int lineNo = 0;
  bool inFence = false;  // inside any fenced block
  std::string fence;     // the backquotes (or tildes) that opened it
  Example* current = nullptr;
  int fenceLine = 0;
  auto where = [&](int n) { return file.filename().string() + ":" + std::to_string(n) + ": "; };
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string trimmed = Trim(line);
    if (!inFence) {
      if (trimmed.rfind("```", 0) != 0 && trimmed.rfind("~~~", 0) != 0) continue;
      std::size_t n = trimmed.find_first_not_of(trimmed[0]);
      fence = trimmed.substr(0, n == std::string::npos ? trimmed.size() : n);
      std::istringstream info(n == std::string::npos ? std::string() : trimmed.substr(n));
      std::string language, name, extra;
      info >> language >> name >> extra;
      inFence = true;
      fenceLine = lineNo;
      current = nullptr;
      if (language != "rakupo") continue;
      if (name.empty()) name = "example.rkp";
      if (!PlainScriptName(name) || !extra.empty()) {
        problems.push_back(where(lineNo) + "the example's name must be one file name ending in .rkp: " + trimmed);
      }
      examples.push_back({name, {}, lineNo});
      current = &examples.back();
      continue;
    }
    if (trimmed.rfind(fence, 0) == 0 && trimmed.find_first_not_of(fence[0]) == std::string::npos) {
      inFence = false;
      current = nullptr;
      continue;
    }
    if (current) current->text += line + "\n";
  }
  if (inFence) problems.push_back(where(fenceLine) + "this fenced block is not closed");
  return examples;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: guide_extract <guide-folder> <out-folder>\n";
    return 2;
  }
  const fs::path guide = argv[1];
  const fs::path out = argv[2];
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(guide, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".md") files.push_back(entry.path());
  }
  if (ec) {
    std::cerr << "guide_extract: cannot list " << guide << ": " << ec.message() << "\n";
    return 1;
  }
  std::sort(files.begin(), files.end());

  fs::remove_all(out, ec);
  if (ec) {
    std::cerr << "guide_extract: cannot empty " << out << ": " << ec.message() << "\n";
    return 1;
  }
  std::vector<std::string> problems;
  int written = 0;
  for (const fs::path& file : files) {
    std::vector<Example> examples = ReadExamples(file, problems);
    for (std::size_t i = 0; i < examples.size(); ++i) {
      std::string number = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
      fs::path dir = out / file.stem() / number;
      fs::create_directories(dir, ec);
      std::ofstream script(dir / examples[i].name, std::ios::binary);
      script << examples[i].text;
      if (!ec && script.flush()) {
        ++written;
      } else {
        problems.push_back(file.filename().string() + ":" + std::to_string(examples[i].line) + ": cannot write " +
                           (dir / examples[i].name).string());
      }
    }
  }
  if (written == 0) problems.push_back(guide.string() + ": no ```rakupo example found");
  for (const std::string& p : problems) std::cerr << "guide_extract: " << p << "\n";
  std::cout << written << " examples from " << files.size() << " files written to " << out.string() << "\n";
  return problems.empty() ? 0 : 1;
}
