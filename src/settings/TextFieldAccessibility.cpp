#include "settings/TextFieldAccessibility.h"

#include "theme/ModalBlocking.h"

#include <QAccessibleWidget>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace {

const char *const exposedKey = "vorlotapTextField";

class TextField : public QAccessibleWidget,
                  public QAccessibleTextInterface,
                  public QAccessibleEditableTextInterface {
public:
    explicit TextField(QLineEdit *field) : QAccessibleWidget(field, QAccessible::EditableText) {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        QString read = kind == QAccessible::Value ? field()->displayText() : QString();
        if (field()->echoMode() == QLineEdit::NoEcho)
            read.clear();
        if (read.isEmpty())
            read = QAccessibleWidget::text(kind);
        if (read.isEmpty() && kind == QAccessible::Description)
            read = field()->placeholderText();
        return read;
    }
    void setText(QAccessible::Text kind, const QString &text) override {
        if (kind != QAccessible::Value) {
            QAccessibleWidget::setText(kind, text);
            return;
        }
        replaceText(0, characterCount(), text);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = field()->isReadOnly();
        state.editable = !field()->isReadOnly();
        state.passwordEdit = field()->echoMode() != QLineEdit::Normal;
        state.selectableText = true;
        return state;
    }

    // Reading.
    void selection(int index, int *startOffset, int *endOffset) const override {
        *startOffset = *endOffset = 0;
        if (index != 0 || !field()->hasSelectedText())
            return;
        *startOffset = field()->selectionStart();
        *endOffset = field()->selectionEnd();
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int index) override {
        if (index == 0)
            field()->deselect();
    }
    void setSelection(int index, int startOffset, int endOffset) override {
        if (index == 0)
            field()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override {
        if (startOffset > endOffset || !readsAloud())
            return QString();
        return field()->text().mid(startOffset, endOffset - startOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                             int *endOffset) const override {
        if (!readsAloud())
            return nothingAt(startOffset, endOffset);
        return QAccessibleTextInterface::textBeforeOffset(offset, boundary, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override {
        if (!readsAloud())
            return nothingAt(startOffset, endOffset);
        return QAccessibleTextInterface::textAfterOffset(offset, boundary, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override {
        if (!readsAloud())
            return nothingAt(startOffset, endOffset);
        return QAccessibleTextInterface::textAtOffset(offset, boundary, startOffset, endOffset);
    }
    int characterCount() const override { return int(field()->text().size()); }
    QRect characterRect(int offset) const override {
        const QString shown = field()->displayText();
        if (offset < 0 || offset >= shown.size())
            return QRect();
        const QFontMetrics metrics(field()->font());
        const QRect text = textArea();
        const int x = text.left() + metrics.horizontalAdvance(shown.left(offset)) -
                      metrics.horizontalAdvance(shown.left(firstShownOffset()));
        const int top = text.top() + (text.height() - metrics.height()) / 2;
        return QRect(field()->mapToGlobal(QPoint(x, top)),
                     QSize(metrics.horizontalAdvance(shown.at(offset)), metrics.height()));
    }
    int offsetAtPoint(const QPoint &point) const override {
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int) override { field()->setCursorPosition(startIndex); }
    QString attributes(int offset, int *startOffset, int *endOffset) const override {
        *startOffset = *endOffset = offset;
        return QString();
    }

    // Editing, as the keys do: the range is selected and the new text typed over it.
    void deleteText(int startOffset, int endOffset) override {
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override {
        if (field()->isReadOnly() || !takesUserInput(field()))
            return;
        const int start = std::clamp(startOffset, 0, characterCount());
        const int end = std::clamp(endOffset, start, characterCount());
        field()->setCursorPosition(start);
        field()->setSelection(start, end - start);
        field()->insert(text);
    }

private:
    QLineEdit *field() const { return static_cast<QLineEdit *>(widget()); }
    // A password's characters are not read out.
    bool readsAloud() const { return field()->echoMode() == QLineEdit::Normal; }
    static QString nothingAt(int *startOffset, int *endOffset) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    QRect textArea() const {
        QStyleOptionFrame option;
        option.initFrom(field());
        QRect area =
            field()->style()->subElementRect(QStyle::SE_LineEditContents, &option, field());
        return area.marginsRemoved(field()->textMargins());
    }
    // The first character shown when the text is longer than the field and scrolled.
    int firstShownOffset() const {
        return field()->cursorPositionAt(QPoint(textArea().left(), textArea().center().y()));
    }
};

QAccessibleInterface *textFieldFactory(const QString &, QObject *object) {
    if (auto *field = qobject_cast<QLineEdit *>(object))
        if (field->property(exposedKey).toBool())
            return new TextField(field);
    return nullptr;
}

} // namespace

namespace TextFieldAccessibility {

void expose(QLineEdit *field) {
    // Qt installs a factory once, however often it is asked to.
    QAccessible::installFactory(textFieldFactory);
    field->setProperty(exposedKey, true);
}

} // namespace TextFieldAccessibility
