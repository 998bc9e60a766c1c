#include "settings/TargetsSettingsPane.h"

#include "model/BrowserCatalog.h"
#include "model/ConfigStore.h"
#include "picker/CirclePreviewView.h"
#include "platform/ApplicationDirectory.h"
#include "platform/SymbolImages.h"
#include "settings/AddMenuButton.h"
#include "settings/ApplicationChooser.h"
#include "settings/CorvelSizeControls.h"
#include "settings/CorvelSwitch.h"
#include "settings/FocusInView.h"
#include "settings/RowListAccessibility.h"
#include "settings/RowWidgetDelegate.h"
#include "settings/SettingsServices.h"
#include "settings/SettingsText.h"
#include "settings/TargetEditorView.h"
#include "settings/TargetListModel.h"
#include "settings/TargetRowWidget.h"
#include "settings/VisibleRowWidgets.h"
#include "theme/CorvelBrandMark.h"
#include "theme/CorvelButtons.h"
#include "theme/CorvelCard.h"
#include "theme/CorvelFonts.h"
#include "theme/CorvelPalette.h"
#include "theme/CorvelSectionHeader.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int rowHeight = 44;

TargetsPaneModel::Lookups lookupsOf(SettingsServices &services) {
    const BrowserCatalog &catalog = services.catalog;
    const ApplicationDirectory &applications = services.applications;
    return {
        [&catalog] { return KnownBrowser::installed(catalog); },
        [&catalog](const QList<BrowserTarget> &existing) {
            return catalog.newCandidates(existing);
        },
        [&applications](const QString &bundleID) -> std::optional<QString> {
            if (bundleID.isEmpty())
                return std::nullopt;
            if (const auto application = applications.application(bundleID))
                return application->displayName;
            return std::nullopt;
        },
    };
}

CorvelButton *iconButton(const QString &symbol, const QString &help, QWidget *parent) {
    auto *button = new CorvelButton({}, CorvelButton::Kind::secondary, true, parent);
    button->setSymbol(symbol);
    button->setToolTip(help);
    button->setAccessibleName(help);
    return button;
}

QWidget *makeHintCard() {
    auto *card = new CorvelCard(14);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    auto *symbol = new QLabel;
    symbol->setPixmap(QPixmap::fromImage(
        SymbolImages::image(QStringLiteral("hand.point.left"), 18, CorvelPalette::cyan())));
    row->addWidget(symbol, 0, Qt::AlignVCenter);
    row->addWidget(
        SettingsText::label(QStringLiteral("Select a target to rename it, change its "
                                           "browser or profile, or give it a custom icon."),
                            SettingsText::calloutSize, QFont::Normal, CorvelPalette::muted(), true),
        1);
    card->contentLayout()->addLayout(row);
    return card;
}

} // namespace

TargetsSettingsPane::TargetsSettingsPane(SettingsServices &services, QWidget *parent)
    : QWidget(parent), services(services), pane(services.store, lookupsOf(services)) {
    setAccessibleName(QStringLiteral("Targets"));
    auto *columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addWidget(makeLeftColumn());

    auto *divider = new QFrame(this);
    divider->setFixedWidth(1);
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, CorvelPalette::withOpacity(CorvelPalette::cyan(), 0.12));
    divider->setPalette(palette);
    columns->addWidget(divider);
    columns->addWidget(makeRightColumn(), 1);

    pane.handleAppear();
    refreshedKeys = TargetsPaneModel::identityKeys(services.store.config().targets);
    sync();
    connect(&services.store, &ConfigStore::configPublished, this, &TargetsSettingsPane::sync);
}

QWidget *TargetsSettingsPane::makeLeftColumn() {
    auto *left = new QWidget(this);
    left->setFixedWidth(350);
    auto *stack = new QVBoxLayout(left);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->addWidget(
        new CorvelSectionHeader(QStringLiteral("Corvel targets"), QStringLiteral("circle.circle")));
    header->addStretch(1);
    auto *detect = new CorvelButton(QStringLiteral("Detect"), CorvelButton::Kind::secondary, true);
    detect->setSymbol(QStringLiteral("arrow.triangle.2.circlepath"));
    detect->setToolTip(QStringLiteral("Scan for newly installed browsers and Chromium profiles. "
                                      "Existing targets keep their positions."));
    detect->setAccessibleName(QStringLiteral("Detect browsers"));
    connect(detect, &QPushButton::clicked, this, [this] {
        pane.detectBrowsers();
        afterAction();
    });
    header->addWidget(detect);
    stack->addLayout(header);

    detectMessage = SettingsText::label({}, SettingsText::captionSize, QFont::Normal,
                                        CorvelPalette::ice(), true);
    stack->addWidget(detectMessage);

    listOrEmpty = new QStackedWidget(left);
    list = new QListView(listOrEmpty);
    list->setAccessibleName(QStringLiteral("Corvel targets"));
    list->setFrameShape(QFrame::NoFrame);
    list->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    list->setSpacing(1);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setDragDropMode(QAbstractItemView::InternalMove);
    list->setDefaultDropAction(Qt::MoveAction);
    list->setDropIndicatorShown(true);
    list->setMovement(QListView::Snap);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setUniformItemSizes(true);
    list->setItemDelegate(new RowWidgetDelegate(rowHeight, list));
    RowListAccessibility::exposeRows(list);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    rows = new TargetListModel(
        [this](QList<int> moved, int to) {
            pane.moveTargets(moved, to);
            afterAction();
        },
        list);
    list->setModel(rows);
    rowWidgets = new VisibleRowWidgets(
        list,
        [this] {
            return new TargetRowWidget([this](const QString &id, bool shown) {
                pane.setShown(id, shown);
                afterAction();
            });
        },
        [this](QWidget *widget, int row) { fillRow(static_cast<TargetRowWidget *>(widget), row); });
    connect(rowWidgets, &VisibleRowWidgets::rowsMade, this, &TargetsSettingsPane::orderRowSwitches);
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TargetsSettingsPane::selectFromList);
    connect(list, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        const QModelIndex index = list->indexAt(at);
        if (!index.isValid())
            return;
        QMenu *menu = makeRowMenu(index.row(), this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(list->viewport()->mapToGlobal(at));
    });
    // Delete (or Backspace) removes the selected target.
    list->installEventFilter(this);
    listOrEmpty->addWidget(list);
    listOrEmpty->addWidget(makeEmptyState());
    stack->addWidget(listOrEmpty, 1);

    stack->addWidget(makeToolbar());
    stack->addWidget(
        SettingsText::caption(QStringLiteral("Order sets the circle: first is at the top, then "
                                             "clockwise. Drag rows or use the arrows.")));
    return left;
}

QWidget *TargetsSettingsPane::makeEmptyState() {
    using namespace CorvelPalette;
    auto *empty = new QWidget;
    auto *stack = new QVBoxLayout(empty);
    stack->setSpacing(14);
    stack->addStretch(1);
    stack->addWidget(new CorvelBrandMark(52), 0, Qt::AlignHCenter);
    stack->addWidget(
        SettingsText::label(QStringLiteral("No targets yet"), 15, QFont::DemiBold, text()), 0,
        Qt::AlignHCenter);
    auto *explanation = SettingsText::caption(
        QStringLiteral("Detect installed browsers and profiles, or add one with +.\nUntil then, "
                       "links open in your fallback browser."));
    explanation->setAlignment(Qt::AlignHCenter);
    stack->addWidget(explanation);
    auto *detect = new CorvelButton(QStringLiteral("Detect browsers && profiles"),
                                    CorvelButton::Kind::primary);
    detect->setSymbol(QStringLiteral("arrow.triangle.2.circlepath"));
    connect(detect, &QPushButton::clicked, this, [this] {
        pane.detectFromEmptyState();
        afterAction();
    });
    stack->addWidget(detect, 0, Qt::AlignHCenter);
    stack->addStretch(1);
    return empty;
}

QWidget *TargetsSettingsPane::makeToolbar() {
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    add = new AddMenuButton(bar);
    auto *menu = new QMenu(add);
    menu->setAccessibleName(QStringLiteral("Add target"));
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillAddMenu(menu); });
    add->setMenu(menu);
    row->addWidget(add);

    remove = iconButton(QStringLiteral("minus"), QStringLiteral("Remove the selected target"), bar);
    connect(remove, &QPushButton::clicked, this, [this] {
        pane.removeSelectedTarget();
        afterAction();
    });
    row->addWidget(remove);
    row->addStretch(1);
    moveUp = iconButton(QStringLiteral("arrow.up"),
                        QStringLiteral("Move counter-clockwise (earlier on the circle)"), bar);
    connect(moveUp, &QPushButton::clicked, this, [this] {
        pane.moveSelectedTarget(-1);
        afterAction();
        scrollToSelection();
    });
    row->addWidget(moveUp);
    moveDown = iconButton(QStringLiteral("arrow.down"),
                          QStringLiteral("Move clockwise (later on the circle)"), bar);
    connect(moveDown, &QPushButton::clicked, this, [this] {
        pane.moveSelectedTarget(+1);
        afterAction();
        scrollToSelection();
    });
    row->addWidget(moveDown);
    return bar;
}

void TargetsSettingsPane::fillAddMenu(QMenu *menu) {
    menu->clear();
    // Menus are windows of their own: they take the settings window's dark palette explicitly.
    menu->setPalette(window()->palette());
    for (const TargetsPaneModel::AddMenuSection &section : pane.addMenuSections()) {
        menu->addSection(section.title);
        for (const TargetsPaneModel::AddMenuEntry &entry : section.entries) {
            // Names are shown as typed: an "&" in one is no mnemonic.
            QAction *action = menu->addAction(
                QString(entry.title).replace(QStringLiteral("&"), QStringLiteral("&&")));
            connect(action, &QAction::triggered, this, [this, entry] { addFromMenu(entry); });
        }
    }
}

// "Other App…" adds its target once an application is chosen, if the pane is still there.
void TargetsSettingsPane::addFromMenu(const TargetsPaneModel::AddMenuEntry &entry) {
    const auto added = [this] {
        afterAction();
        scrollToSelection();
    };
    if (entry.kind != TargetsPaneModel::AddMenuEntry::Kind::otherApp) {
        pane.addFromMenu(entry, [] { return std::nullopt; });
        return added();
    }
    chooseOtherApp(services.applications, this, this,
                   [this, entry, added](const ChosenApplication &application) {
                       pane.addFromMenu(entry, [&] { return std::optional(application); });
                       added();
                   });
}

QMenu *TargetsSettingsPane::makeRowMenu(int row, QWidget *parent) {
    const TargetsPaneModel::RowMenu state = pane.rowMenu(row);
    const QString id = rows->targets().value(row).id;
    auto *menu = new QMenu(parent);
    menu->setPalette(window()->palette());
    connect(menu->addAction(state.toggleTitle), &QAction::triggered, this, [this, id] {
        pane.toggleShown(id);
        afterAction();
    });
    QAction *up = menu->addAction(QStringLiteral("Move Up"));
    up->setEnabled(state.canMoveUp);
    connect(up, &QAction::triggered, this, [this, id] {
        pane.moveTarget(id, -1);
        afterAction();
    });
    QAction *down = menu->addAction(QStringLiteral("Move Down"));
    down->setEnabled(state.canMoveDown);
    connect(down, &QAction::triggered, this, [this, id] {
        pane.moveTarget(id, +1);
        afterAction();
    });
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Remove")), &QAction::triggered, this, [this, id] {
        pane.removeTarget(id);
        afterAction();
    });
    return menu;
}

QWidget *TargetsSettingsPane::makeRightColumn() {
    auto *scroll = new QScrollArea(this);
    // Tab goes to the controls inside; the column itself is no stop (it has nothing to say), and
    // it scrolls to the control that takes the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    FocusInView::follow(scroll);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(14);
    stack->addWidget(makePreviewCard());
    editorSlot = new QVBoxLayout;
    editorSlot->setContentsMargins(0, 0, 0, 0);
    hintCard = makeHintCard();
    editorSlot->addWidget(hintCard);
    stack->addLayout(editorSlot);
    stack->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

QWidget *TargetsSettingsPane::makePreviewCard() {
    auto *card = new CorvelCard(14);
    QVBoxLayout *stack = card->contentLayout();
    stack->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->addWidget(
        new CorvelSectionHeader(QStringLiteral("Corvel preview"), QStringLiteral("scope")));
    header->addStretch(1);
    shownCount = new QLabel;
    shownCount->setFont(corvelFont(10.5, QFont::Medium, CorvelFontDesign::monospaced));
    SettingsText::setColor(shownCount, CorvelPalette::muted());
    header->addWidget(shownCount);
    stack->addLayout(header);

    previewOrMessage = new QStackedWidget;
    preview = new CirclePreviewView;
    preview->setFixedSize(300, 300);
    auto *centred = new QWidget;
    auto *centring = new QHBoxLayout(centred);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->addWidget(preview, 0, Qt::AlignCenter);
    previewOrMessage->addWidget(centred);
    auto *message =
        SettingsText::caption(QStringLiteral("Show at least one target to preview the corvel."));
    message->setAlignment(Qt::AlignCenter);
    message->setMinimumHeight(200);
    previewOrMessage->addWidget(message);
    stack->addWidget(previewOrMessage);

    stack->addWidget(new CopyLinkChoice(services));
    stack->addWidget(new CorvelSizeControls(services, true));
    return card;
}

// The keyboard starts in the list when the window hands the pane its focus. (As a focus proxy
// the list would also make the pane a Tab stop of its own, ahead of "Detect".)
void TargetsSettingsPane::focusInEvent(QFocusEvent *) {
    list->setFocus(Qt::OtherFocusReason);
}

bool TargetsSettingsPane::eventFilter(QObject *watched, QEvent *event) {
    if (watched == list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            pane.removeSelectedTarget();
            afterAction();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

TargetRowWidget *TargetsSettingsPane::rowWidget(int row) const {
    return qobject_cast<TargetRowWidget *>(rowWidgets->widget(row));
}

bool TargetsSettingsPane::showsEmptyState() const {
    return listOrEmpty->currentIndex() == 1;
}

void TargetsSettingsPane::afterAction() {
    sync();
}

void TargetsSettingsPane::scrollToSelection() {
    if (const std::optional<int> index = pane.selectedIndex())
        list->scrollTo(rows->index(*index));
}

void TargetsSettingsPane::selectFromList() {
    const QModelIndex current = list->currentIndex();
    if (!current.isValid())
        return;
    pane.setSelectedTargetID(current.data(TargetListModel::idRole).toString());
    sync();
}

void TargetsSettingsPane::sync() {
    const AppConfig &config = services.store.config();
    const QStringList keys = TargetsPaneModel::identityKeys(config.targets);
    if (keys != refreshedKeys) {
        refreshedKeys = keys;
        pane.refreshCandidates();
    }
    detectMessage->setVisible(pane.detectMessage().has_value());
    detectMessage->setText(pane.detectMessage().value_or(QString()));
    listOrEmpty->setCurrentIndex(config.targets.isEmpty() ? 1 : 0);
    syncRows();
    syncSelection();
    syncEditor();
    const TargetsPaneModel::ToolbarState toolbar = pane.toolbar();
    remove->setEnabled(toolbar.canRemove);
    moveUp->setEnabled(toolbar.canMoveUp);
    moveDown->setEnabled(toolbar.canMoveDown);
    syncPreview();
}

void TargetsSettingsPane::syncRows() {
    const AppConfig &config = services.store.config();
    rows->setTargets(config.targets);
    positions = TargetsPaneModel::positions(config);
    rowWidgets->refresh();
}

void TargetsSettingsPane::fillRow(TargetRowWidget *widget, int row) {
    const BrowserTarget &target = rows->targets().at(row);
    widget->setContent({target, positions.value(row), pane.detailText(target),
                        services.store.icon(target), pane.selectedTargetID() == target.id});
}

// New rows join the end of the window's Tab order, after the preview card: their switches are
// put back in their visual place, after the list and before its toolbar.
void TargetsSettingsPane::orderRowSwitches() {
    rowWidgets->orderTabStops(
        list, [](QWidget *row) { return static_cast<TargetRowWidget *>(row)->shownSwitch(); });
}

void TargetsSettingsPane::syncSelection() {
    const QSignalBlocker blocker(list->selectionModel());
    const std::optional<int> index = pane.selectedIndex();
    if (index) {
        list->selectionModel()->setCurrentIndex(rows->index(*index),
                                                QItemSelectionModel::ClearAndSelect);
    } else {
        list->selectionModel()->clear();
    }
    list->viewport()->update();
}

// The editor stands in the hint card's place while the selected target exists; the same editor
// is handed each newly selected target.
void TargetsSettingsPane::syncEditor() {
    const std::optional<QString> &selected = pane.selectedTargetID();
    const bool exists = selected && services.store.config().target(*selected).has_value();
    if (!exists) {
        delete editor;
        editor = nullptr;
        hintCard->show();
        return;
    }
    hintCard->hide();
    if (!editor) {
        editor = new TargetEditorView(services, *selected);
        editorSlot->addWidget(editor);
    } else if (editor->targetID() != *selected) {
        editor->setTargetID(*selected);
    }
}

void TargetsSettingsPane::syncPreview() {
    const AppConfig &config = services.store.config();
    shownCount->setText(pane.shownCountText());
    const QList<BrowserTarget> shown = config.enabledTargets();
    previewOrMessage->setCurrentIndex(shown.isEmpty() ? 1 : 0);
    if (shown.isEmpty())
        return;
    CirclePreview values;
    values.targets = shown;
    ConfigStore &store = services.store;
    values.icon = [&store](const BrowserTarget &target) { return store.icon(target); };
    values.highlightedID = pane.selectedTargetID();
    values.side = 300;
    values.pickerScale = config.pickerScale;
    values.copyLinkControl = config.copyLinkControl;
    const CirclePreview &current = preview->preview();
    if (current.targets != values.targets || current.highlightedID != values.highlightedID ||
        current.pickerScale != values.pickerScale ||
        current.copyLinkControl != values.copyLinkControl || !current.icon)
        preview->setPreview(std::move(values));
}
