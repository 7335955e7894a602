// What the families of the GUI parts share: the kind table, finding a part
// from a script's word, そ, and telling the host what changed.
#pragma once
#include <string>
#include <vector>

#include "gui/parts.h"

namespace raku {

class TRakuBase;
class THashNode;
class Args;

// The kind's name (Shift-JIS); -1 when `name` is no kind.
const std::string& KindName(int kind);
int KindOfName(const std::string& name);
// The size a new part of the kind gets (0 where the toolkit decides).
void DefaultSize(int kind, int& width, int& height);

// The part behind a part's word (a copy such as そ included), or null
// when the word is no part's or its part is gone.
TObjNode* PartOfWord(TRakuBase& r, const THashNode* word);
// The word a part was created with, looked up by its name through every
// scope; null when it has gone.
THashNode* WordOfPart(TRakuBase& r, const TObjNode& part);

// Finds the part a command names in argument `i` (a literal is evaluated
// first): "not created" for no word or an empty entry, "not an object" for a
// word of another kind.
TObjNode& PartArgument(TRakuBase& r, Args& a, std::size_t i);
// The same for a name already evaluated.
TObjNode& PartNamed(TRakuBase& r, const std::string& name);
// The commands for one kind: a name that is no word names the command in
// its message, another kind asks for `want` (ブラウザ, タブページ...).
TObjNode& PartOfKindArgument(TRakuBase& r, Args& a, std::size_t i, const char* command, int kind, const char* want);

// そ becomes a copy of the part's word.
void SetThat(TRakuBase& r, const TObjNode& part);
// The host shows what changed in the part.
void PartChanged(TRakuBase& r, TObjNode& part);
// The host brings the part's user-changeable state into the model.
void PullPart(TRakuBase& r, TObjNode& part);

// 部品配置間隔: the gap between parts placed one below the other.
int PartSpacing(TRakuBase& r);

// The lines of a value (CR LF, CR or LF), as items.
std::vector<std::string> LinesOf(const std::string& text);
// Lines joined, each followed by CR LF.
std::string LinesText(const std::vector<std::string>& lines);

// Tells an edit kind (エディタ, メモ, Tエディタ, リッチエディタ, コンボ).
bool IsTextKind(int kind);

// Frees the destroyed parts none of whose handlers is running.
void ReleaseIdleParts(TRakuBase& r);

// Empties, hides and unregisters a part (its record is freed later).
void DestroyPart(TRakuBase& r, TObjNode& part);

// A browser part opens an address: it ends the history after the address
// shown and becomes the new last one.
void OpenBrowserAddress(TObjNode& browser, const std::string& address);

}  // namespace raku
