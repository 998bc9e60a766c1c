#include "settings/WindowModalDialog.h"

#include <QDialog>

QWidget *dialogOwner(QWidget *widget) {
    return widget ? widget->window() : nullptr;
}

void openWindowModal(QDialog *dialog) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}
