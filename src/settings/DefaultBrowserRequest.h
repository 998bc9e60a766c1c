#pragma once

class AlertPresenter;
class DefaultBrowserService;

// "Set as Default Browser…" from a place without room of its own for the answer (the tray, the
// settings window's header and General pane): a failure is told in an alert, which leaves the
// rest of the application free to take keys and clicks meanwhile.
void requestDefaultBrowser(DefaultBrowserService &service, AlertPresenter &alerts);
