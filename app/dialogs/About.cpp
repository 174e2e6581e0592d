// The about box. Its link opens only the home page of the build, and only when that is a web address.
#include "dialogs/About.h"

#include "art/Artwork.h"
#include "ui_About.h"

#include <QDesktopServices>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPixmap>

TfmAbout* fmAbout = nullptr;

QString HomePageAddress() {
    return QStringLiteral(ZORVANE_HOME_PAGE);
}

TfmAbout::TfmAbout(QWidget* Parent)
    : QDialog(Parent), OpenUrl(&QDesktopServices::openUrl), ui(std::make_unique<Ui::TfmAbout>()) {
    ui->setupUi(this);
    QFont font = Artwork::ArialFont(8);
    font.setPixelSize(11);
    setFont(font);
    ui->lbProduct->setFont(Artwork::ArialFont(9));
    // Raised text: a light edge above and left of the letters.
    auto* raised = new QGraphicsDropShadowEffect(ui->lbProduct);
    raised->setBlurRadius(0);
    raised->setOffset(-1, -1);
    raised->setColor(Qt::white);
    ui->lbProduct->setGraphicsEffect(raised);
    ui->Image1->setPixmap(QPixmap::fromImage(Artwork::TrayImage(Artwork::TrayPicture::Idle)));
    ui->Label3->setText(HomePageAddress());
    ui->Label3->installEventFilter(this);
    connect(ui->fcShapeBtn1, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate(this);
}

TfmAbout::~TfmAbout() = default;

void TfmAbout::FormCreate(QObject*) {
    ui->lbProduct->setText(QStringLiteral("Calvessa"));
}

// A failure to open the page is not reported.
void TfmAbout::Label3Click(QObject*) {
    const QUrl address(HomePageAddress(), QUrl::StrictMode);
    const QString scheme = address.scheme();
    if (address.isValid() && !address.host().isEmpty() &&
        (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
        OpenUrl(address);
    }
}

bool TfmAbout::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == ui->Label3 && Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        Label3Click(ui->Label3);
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}
