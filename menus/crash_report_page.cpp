/*
 * Shows, sends and deletes the crash reports found in dataFolder. Each action builds a fresh
 * CrashReports on that folder, so the page itself holds no list that could go stale. Refresh
 * decides which of the row's objects are visible; OnEnable and DeleteReport end in it, and
 * ShowReport falls back to it when no report can be read.
 */
#include "menus/crash_report_page.h"

#include <fmt/format.h>

#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "menus/button_click.h"
#include "platform/crash_reports.h"
#include "platform/url_escape.h"
#include "platform/url_opener.h"

namespace sr {
namespace {

void SetActive(Object* o, bool active) {
  if (o) o->SetActive(active);
}

// The first `lines` lines of `text`, and whether anything was left out.
std::string Head(const std::string& text, int lines, bool* cut) {
  size_t at = 0;
  // Moves at past one line break per turn. With lines = 2 and a text of the lines a, b, c, at goes
  // 0, 2, 4; 4 is below the size 5, so the text is cut after b. A text that ends exactly there is
  // not cut.
  for (int n = 0; n < lines && at != std::string::npos; ++n) {
    at = text.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  *cut = at != std::string::npos && at < text.size();
  return *cut ? text.substr(0, at) : text;
}

}  // namespace

void CrashReportPage::OnEnable() {
  Refresh();
}

void CrashReportPage::Refresh() {
  const bool waiting = !dataFolder.empty() && !CrashReports(dataFolder).Pending().empty();
  SetActive(reportButtons, waiting);
  SetActive(noReport, !waiting);
  SetActive(sendButton, waiting && !sendAddress.empty());
  SetActive(viewerSendButton, waiting && !sendAddress.empty());
  // Refresh may close the viewer but does not open it; DeleteReport relies on this to close the
  // dialog.
  if (!waiting) SetActive(viewer, false);
}

void CrashReportPage::ShowReport() {
  ButtonClick::Play(*this);
  const CrashReports reports(dataFolder);
  const std::optional<std::string> text = reports.ReadNewest();
  if (!text) {
    Refresh();
    return;
  }
  bool cut = false;
  std::string shown = Head(*text, kShownLines, &cut);
  if (cut)
    shown += fmt::format("...\nThe whole report is in {}", reports.Pending().front().string());
  if (viewerText) viewerText->SetText(std::move(shown));
  SetActive(viewer, true);
}

void CrashReportPage::SendReport() {
  ButtonClick::Play(*this);
  if (sendAddress.empty()) return;  // nothing is sent unless an address is configured
  const std::optional<std::string> text = CrashReports(dataFolder).ReadNewest();
  if (!text) return;
  // Cut before escaping, so that no escape sequence is split; the escaped part can be longer than
  // kSentChars.
  const std::string address = sendAddress + EscapeQueryValue(text->substr(0, kSentChars));
  if (UrlOpener* opener = GetEngine().Service<UrlOpener>())
    opener->Open(address);
  else
    Log::Error("CrashReportPage: no address opener; cannot open {}", sendAddress);
}

void CrashReportPage::DeleteReport() {
  ButtonClick::Play(*this);
  if (!CrashReports(dataFolder).DeleteAll())
    Log::Error("CrashReportPage: could not delete every crash report in {}", dataFolder.string());
  Refresh();
}

void CrashReportPage::CloseReport() {
  ButtonClick::Play(*this);
  SetActive(viewer, false);
}

}  // namespace sr
