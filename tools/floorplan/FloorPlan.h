#pragma once
// A floor plan drawn from a small description (JSON): the ground, the building's outline and
// rooms with their names, doors, stairs, parking bays, free labels and a north arrow.

#include <QImage>
#include <QJsonObject>
#include <QString>

namespace floorplan {

// The picture of one description; a null image with the reason when it cannot be drawn.
QImage DrawFloorPlan(const QJsonObject& plan, QString* error);

}  // namespace floorplan
