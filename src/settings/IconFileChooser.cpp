#include "settings/IconFileChooser.h"

#include "settings/TargetEditor.h"
#include "settings/WindowModalDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QSettings>

namespace {

// Qt's file dialog remembers its last folder and view in "QtProject.conf" of the user's
// settings folder, which is the user's configuration folder. That memory is Vorlotap's own
// state: it goes to Vorlotap's state folder instead.
void keepDialogMemoryInStateFolder() {
    QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
    if (stateHome.isEmpty() || !QDir::isAbsolutePath(stateHome))
        stateHome = QDir::homePath() + QStringLiteral("/.local/state");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       stateHome + QStringLiteral("/vorlotap"));
}

} // namespace

QFileDialog *chooseIconFile(QWidget *parent, const QString &message, const QObject *receiver,
                            std::function<void(const QString &filePath)> chosen) {
    keepDialogMemoryInStateFolder();
    auto *dialog = new QFileDialog(dialogOwner(parent), message);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters(TargetEditor::iconFileFilters());
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Use Icon"));
    QObject::connect(dialog, &QDialog::accepted, receiver, [dialog, chosen = std::move(chosen)] {
        const QStringList files = dialog->selectedFiles();
        if (!files.isEmpty())
            chosen(files.first());
    });
    openWindowModal(dialog);
    return dialog;
}
