// The network module: HTTP, FTP, mail and TCP, with libcurl.
#include "net/ftp_commands.h"
#include "net/http_commands.h"
#include "net/mail_commands.h"
#include "net/tcp_commands.h"

RAKUPO_MODULE_FAMILIES(net, &raku::kHttpFamily, &raku::kFtpFamily, &raku::kMailFamily, &raku::kTcpFamily)
