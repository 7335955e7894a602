// Conditions, loops and function calls of the statement reader.
#include "core/raku.h"

namespace raku {

// Each statement form here stops the reader through Fail with Msg::BadSyntax, passing the text
// that began it; a bare condition passes "?".
void TRakuBase::QuestionCondition() { Fail(Msg::BadSyntax, {"?"}); }

void TRakuBase::TimesLoop(const std::string& countText) { Fail(Msg::BadSyntax, {countText}); }

void TRakuBase::CaseChoice(const std::string& choiceText) { Fail(Msg::BadSyntax, {choiceText}); }

void TRakuBase::FunctionCallStatement(THashNode* word, const std::string& token) { Fail(Msg::BadSyntax, {token}); }

std::string TRakuBase::FunctionCallTerm(THashNode* fn, const char*& p) { Fail(Msg::BadSyntax, {fn->Name}); }

// Binding and storing label parameters do nothing, so a label takes no arguments.
void TRakuBase::BindLabelParameters(THashNode* label) {}

void TRakuBase::StoreLabelArguments(THashNode* label) {}

}  // namespace raku
