/*
 * Sets up and runs the copy of one program. The source on the disc is resolved into the copy
 * parameters, the target dialog runs, then the copy window, and the description is saved at the
 * target only when both end with OK.
 */
#include "browser/copy/copy_command.h"

#include "base/code_page.h"
#include "base/glob.h"
#include "browser/copy/copy_paths.h"
#include "browser/copy/u_kopiuj.h"
#include "browser/copy/u_struct.h"
#include "browser/ui/dialog_runner.h"
#include "browser/ui/ext_dial.h"
#include "platform/disc_path.h"

#include <QApplication>

TDiscPath CopySourceOf(const std::string& driveRoot, const TListaElement& program) {
  if (CopySourceKind(program.ArchiveName) == TCopySourceKind::Archive) {
    const std::string archive = std::string(program.CopyPath) + std::string(program.ArchiveName);
    return ResolveDiscPath(driveRoot, archive);
  }
  // A folder source: a trailing '/' is added so the host path names a directory; an empty host
  // path becomes "/".
  TDiscPath dir = ResolveDiscPath(driveRoot, program.CopyPath);
  if (dir.HostPath.empty() || dir.HostPath.back() != '/') dir.HostPath += '/';
  return dir;
}

bool RunCopyDialogs(TCopyParams& copy, const TListaElement& program, const std::string& driveRoot,
                    const std::string& sciezka, const std::string& appDir, QWidget* parent) {
  const TDiscPath source = CopySourceOf(driveRoot, program);
  copy.CopySource = source.HostPath;
  copy.SourceOnDisc = source.Found();
  copy.DiscRoot = driveRoot;
  copy.CopyTarget = Cp1250ToUtf8(program.TargetDir);
  bool targetChosen = false;
  {
    TfrmStuct frmStuct(copy, sciezka, appDir, parent);
    QApplication::restoreOverrideCursor();
    targetChosen = RunModal(frmStuct) == kMrOk;
  }
  if (!targetChosen) return false;
  // The closed dialog goes from the screen; input waits for the copy window, which is modal.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  TfrmKopiuj frmKopiuj(copy, parent);
  if (RunModal(frmKopiuj) != kMrOk) return false;
  SaveDescription(copy.CopyTarget, program.Description);
  return true;
}
