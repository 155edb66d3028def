#pragma once
// The settings page's crash-report row: when an earlier run left a crash report, the player
// may read it, send it (only when an address is configured: nothing is sent otherwise) or
// delete it; with none waiting the row says so.

#include <filesystem>
#include <string>

#include "engine/core/behaviour.h"

namespace sr {

class Object;
class Text;

class CrashReportPage : public Behaviour {
 public:
  /// Lines of a report the viewer shows; the rest stays in the file, whose path it gives.
  static constexpr int kShownLines = 16;
  /// Characters of a report put into the sending address (a mail body or a query value).
  static constexpr std::size_t kSentChars = 1500;

  // Scene data.
  /// Shown while a report waits: the show, send and delete buttons.
  Object* reportButtons = nullptr;
  /// Shown while none waits.
  Object* noReport = nullptr;
  /// The send buttons, of the row and of the viewer: hidden while sendAddress is empty.
  Object* sendButton = nullptr;
  Object* viewerSendButton = nullptr;
  /// The dialog that shows a report, and its text.
  Object* viewer = nullptr;
  Text* viewerText = nullptr;
  /// Where a report may be sent (MenuSettings::crashReportAddress); empty: nowhere.
  std::string sendAddress;
  /// The data folder the reports are in.
  std::filesystem::path dataFolder;

  /// Opens the viewer on the newest report.
  void ShowReport();
  /// Opens sendAddress with the start of the newest report appended, escaped.
  void SendReport();
  /// Deletes every waiting report and closes the viewer.
  void DeleteReport();
  void CloseReport();

  void OnEnable() override;

 private:
  void Refresh();
};

}  // namespace sr
