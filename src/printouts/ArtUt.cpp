#include "ArtUt.h"

#include "DbGrid.h"
#include "ProgramContext.h"
#include "TableDefs.h"
#include "qrArtUtAllt.h"
#include "qrArtUtForsalj.h"
#include "qrArtUtPris.h"

#include <QPushButton>

namespace printouts {

namespace {
enum Column { Code, Description, Unit, Price };
} // namespace

TfmArtut::TfmArtut(shell::ProgramContext &context, QWidget *parent)
    : PrintoutWindow(
        context,
        Design {
            .formName = QStringLiteral("TfmArtut"),
            .caption = QStringLiteral("Orvalen - prints from products database"),
            .sessionName = QStringLiteral("sArtUt"),
            .tableName = data::Tables::Products,
            .indexName = QStringLiteral("Code"),
            .password = context.passwords.products,
            .helpContext = 1032,
            .helpTopic = QStringLiteral("IDH_Artut"),
            .hint
            = { QStringLiteral("Mark products for the print (click on them while pressing Ctrl). "),
                QStringLiteral("Select print below.") },
            .panelWidth = 331,
        },
        parent)
{
    gdArtUt = new ui::DbGrid(dsArtUt, runner(), this);
    gdArtUt->setObjectName(QStringLiteral("gdArtUt"));
    gdArtUt->setColumns({
        { .fieldName = QStringLiteral("Code"), .width = 160 },
        { .fieldName = QStringLiteral("Description") },
        { .fieldName = QStringLiteral("Unit") },
        { .fieldName = QStringLiteral("Price") },
    });
    connect(gdArtUt, &ui::DbGrid::titleClicked, this,
            [this](int column) { guarded([&] { gdArtUtTitleClick(column); }); });

    btnPris = addButton(QStringLiteral("btnPris"), QStringLiteral("Prices"));
    btnForsaljning = addButton(QStringLiteral("btnForsaljning"), QStringLiteral("Sales"));
    btnAllt = addButton(QStringLiteral("btnAllt"), QStringLiteral("All data"));
    on(btnPris, &QPushButton::clicked, [this] { btnPrisClick(); });
    on(btnForsaljning, &QPushButton::clicked, [this] { btnForsaljningClick(); });
    on(btnAllt, &QPushButton::clicked, [this] { btnAlltClick(); });
    layOut(gdArtUt, { btnPris, btnForsaljning, btnAllt });
}

void TfmArtut::gdArtUtTitleClick(int column)
{
    dbArtUt.setIndexName(column == Description ? QStringLiteral("Description")
                                               : QStringLiteral("Code"));
}

void TfmArtut::btnPrisClick()
{
    printList([this] { return std::make_unique<TfmqrArtUtPris>(m_context); });
}

void TfmArtut::btnForsaljningClick()
{
    printList([this] { return std::make_unique<TfmqrArtUtForsalj>(m_context); });
}

void TfmArtut::btnAlltClick()
{
    printList([this] { return std::make_unique<TfmqrArtUtAllt>(m_context); });
}

void showProductPrintouts(shell::ProgramContext &context, QWidget *parent)
{
    TfmArtut window(context, parent);
    window.showModal();
}

} // namespace printouts
