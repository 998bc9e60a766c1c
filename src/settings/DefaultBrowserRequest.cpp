#include "settings/DefaultBrowserRequest.h"

#include "platform/AlertPresenter.h"
#include "services/DefaultBrowserService.h"

void requestDefaultBrowser(DefaultBrowserService &service, AlertPresenter &alerts) {
    service.setAsDefaultBrowser([&alerts](const QString &why) {
        Alert alert;
        alert.style = Alert::Style::warning;
        alert.messageText = QStringLiteral("Vorlotap isn\u2019t the default browser");
        alert.informativeText = why;
        alert.buttons = {QStringLiteral("OK")};
        alert.activatesApplication = true;
        alerts.present(alert, {});
    });
}
