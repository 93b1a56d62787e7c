/*
 * Opens the product printout window. The constructor hands PrintoutWindow a Design naming the
 * products table and its Code index, the grid columns, and three list buttons, each carrying the
 * makeList factory of one list. It then fetches the built grid and buttons back under their own
 * names. showProductPrintouts runs the window modally and drops it once it closes.
 */
#include "ArtUt.h"

#include "ProgramContext.h"
#include "TableDefs.h"
#include "qrArtUtAllt.h"
#include "qrArtUtForsalj.h"
#include "qrArtUtPris.h"

namespace printouts {

// The list buttons are taken by index after the base is built. Indices 0, 1 and 2 follow the order
// of the entries in .lists, so a list moved or added there must be matched in these initialisers.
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
            .gridName = QStringLiteral("gdArtUt"),
            .columns = {
                { QStringLiteral("Code"), 160, QStringLiteral("Code") },
                { QStringLiteral("Description"), -1, QStringLiteral("Description") },
                { QStringLiteral("Unit"), -1, QStringLiteral("Code") },
                { QStringLiteral("Price"), -1, QStringLiteral("Code") },
            },
            .lists = {
                { QStringLiteral("btnPris"), QStringLiteral("Prices"), makeList<TfmqrArtUtPris> },
                { QStringLiteral("btnForsaljning"), QStringLiteral("Sales"),
                  makeList<TfmqrArtUtForsalj> },
                { QStringLiteral("btnAllt"), QStringLiteral("All data"), makeList<TfmqrArtUtAllt> },
            },
        },
        parent)
    , gdArtUt(grid())
    , btnPris(listButton(0))
    , btnForsaljning(listButton(1))
    , btnAllt(listButton(2))
{
}

void showProductPrintouts(shell::ProgramContext &context, QWidget *parent)
{
    TfmArtut window(context, parent);
    // Returns only when the user closes the window; the window lives on this stack frame and is
    // destroyed on return.
    window.showModal();
}

} // namespace printouts
