#pragma once
// The about box: the program's picture, the versions and dates of the program and its
// two libraries, the maker's and the product's web addresses and three notice lines.
// Holding the left mouse button over the panel or the picture, clicking the right
// button twice and releasing the left one opens the developer test form.

#include <QDialog>

#include <array>

class QFrame;
class QLabel;
class QPushButton;

class TfrmAbout : public QDialog {
    Q_OBJECT

public:
    // The addresses the two link labels open.
    static constexpr const char* kMakerUrl = "https://zelvorn.example/";
    static constexpr const char* kProductUrl = "https://zelvorn.example/trivanta/";

    explicit TfrmAbout(QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QLabel* imgIcon = nullptr;
    QLabel* lblSwVersion = nullptr;
    QLabel* lblSwVersionData = nullptr;
    QLabel* lblQuorbexVersion = nullptr;
    QLabel* lblQuorbexVersionData = nullptr;
    QLabel* lblTessmetVersion = nullptr;
    QLabel* lblTessmetVersionData = nullptr;
    QLabel* lblMaker = nullptr;
    QLabel* lblMakerLink = nullptr;
    QLabel* lblProduct = nullptr;
    QLabel* lblProductLink = nullptr;
    std::array<QLabel*, 3> lblNotice{};
    QPushButton* cmdOk = nullptr;

    // The state of the button sequence, 0 .. 6.
    int GetSequenceState() const { return m_iSequence; }

public slots:
    // A mouse button pressed or released over the panel or the picture.
    void Panel1MouseDown(Qt::MouseButton button);
    void Panel1MouseUp(Qt::MouseButton button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int m_iSequence = 0;
};

// Shows the about box (nothing while the program runs quiet).
void ShowAboutDialog();
