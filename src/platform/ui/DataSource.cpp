/*
 * Registers itself as the observer of at most one dataset at a time and re-emits each of its
 * events as a Qt signal for connected controls.
 */
#include "DataSource.h"

namespace ui {

DataSource::DataSource(QObject *parent)
    : QObject(parent)
{
}

DataSource::~DataSource()
{
    if (m_dataset)
        m_dataset->removeObserver(this);
}

void DataSource::setDataset(db::Dataset *dataset)
{
    if (m_dataset == dataset)
        return;
    if (m_dataset)
        m_dataset->removeObserver(this);
    m_dataset = dataset;
    if (m_dataset)
        m_dataset->addObserver(this);
    // Controls reread everything after any switch, including a switch to no dataset.
    emit datasetEvent(db::DatasetEvent::Reloaded, -1);
}

void DataSource::datasetEvent(db::Dataset &, db::DatasetEvent event, int fieldIndex)
{
    // The dataset is going away, so the pointer is dropped without unregistering, and controls
    // hear Closed.
    if (event == db::DatasetEvent::Destroyed) {
        m_dataset = nullptr;
        emit datasetEvent(db::DatasetEvent::Closed, -1);
        return;
    }
    emit datasetEvent(event, fieldIndex);
}

} // namespace ui
