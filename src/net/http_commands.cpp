// HTTPダウンロード and HTTPポスト. A download is written beside its target
// and renamed over it only when the whole body arrived with a good status,
// so a failed one leaves the old file as it was.
#include "net/http_commands.h"

#include "base/encoding.h"
#include "core/args.h"
#include "core/raku.h"
#include "net/http_client.h"
#include "net/partial_file.h"
#include "net/transfer_progress.h"

namespace raku {

namespace {

void CmdHttpDownload(TRakuBase& r, Args& a) {
  std::string url = a.Text(0);
  std::string target = a.Text(1);
  if (r.CheckWriteAccess(target, Text(Msg::AskWrite, {target}))) return;
  PartialFile file(target);
  if (!file.Open()) Fail(Msg::HttpDownloadFailed, {url});
  // Its stop button drops the connection: the download fails like a broken one.
  TransferProgress progress(r, Text(Msg::HttpGetting, {url}), true);
  HttpResult result = HttpRequest(
      r, url, nullptr, [&](std::string_view bytes) { return file.Write(bytes); }, &progress);
  if (!result.ok || !file.Commit(true)) Fail(Msg::HttpDownloadFailed, {url});
}

void CmdHttpPost(TRakuBase& r, Args& a) {
  std::string body = FormEncodeLines(a.Text(0));
  std::string url = a.Text(1);
  std::string response;
  TransferProgress progress(r, Text(Msg::HttpPosting, {url}), false);
  HttpResult result = HttpRequest(
      r, url, &body,
      [&](std::string_view bytes) {
        response.append(bytes);
        return true;
      },
      &progress);
  if (!result.ok) FailText(Utf8ToSjis(result.message));
  r.SetResult(std::move(response), "s");
}

const CommandRow kCommands[] = {
#define RAKUPO_TABLE_FILE "net/http_commands.inc"
#include "core/handler_rows.inc"
};

}  // namespace

const Family kHttpFamily = {"http", kCommands, {}};

}  // namespace raku
