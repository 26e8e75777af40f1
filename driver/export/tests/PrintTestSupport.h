// What the driver's print tests read back: a written file's bytes, its
// lines of one kind, the words Ghostscript finds in it, and a user's own
// print of a document (the host's print command, no driver pass).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "ICommand.h"
#include "IPrintCmdData.h"
#include "InterfacePtr.h"
#include "PrintIDs.h"
#include "ToolRun.h"

namespace printtest {

inline std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<std::string> LinesStarting(const std::string& text, const std::string& head) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(head, 0) == 0) out.push_back(line);
    return out;
}

// Ghostscript's words of the file, joined by blanks; it must run the file
// without error.
inline std::string WordsOf(const std::string& path) {
    std::string text;
    EXPECT_TRUE(hosttest::Ghostscript(path, "txtwrite", &text));
    std::istringstream in(text);
    std::string joined;
    for (std::string w; in >> w;) joined += (joined.empty() ? "" : " ") + w;
    return joined;
}

// The user's print of `document` to `path` (pages: every page when empty);
// the command's result.
inline int32_t UserPrint(const UIDRef& document, const std::string& path, const std::vector<int32_t>& pages = {}) {
    PrintData data;
    data.printToFile = true;
    data.outputFile = path;
    data.pageList = pages;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kPrintCmdBoss));
    InterfacePtr<IPrintCmdData> print(cmd, IID_IPRINTCMDDATA);
    if (!print) return -1;
    print->SetDocument(document);
    print->SetPrintData(data);
    print->SetUIFlags(kPrintNoDialogs);
    CmdUtils::ProcessCommand(cmd);
    ClearGlobalErrorCode();
    return print->GetResult();
}

}  // namespace printtest
