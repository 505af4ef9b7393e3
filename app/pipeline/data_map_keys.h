#pragma once

#include <QString>

// Every key of the data map, written once. The conversion writes them, the backend, the
// self-test and the map read them; QML reads the same names as properties.
namespace quarro::key {

inline const QString Aspect = QStringLiteral("aspect");
inline const QString Balise = QStringLiteral("balise");
inline const QString BaliseCount = QStringLiteral("baliseCount");
inline const QString Begin = QStringLiteral("begin");
inline const QString CaptureMs = QStringLiteral("captureMs");
inline const QString Direction = QStringLiteral("direction");
inline const QString End = QStringLiteral("end");
inline const QString FilteredCount = QStringLiteral("filteredCount");
inline const QString Fraction = QStringLiteral("fraction");
inline const QString Id = QStringLiteral("id");
inline const QString Kind = QStringLiteral("kind");
inline const QString Limit = QStringLiteral("limit");
inline const QString Line = QStringLiteral("line");
inline const QString Live = QStringLiteral("live");
inline const QString MapGeometry = QStringLiteral("mapGeometry");
inline const QString MapOccupations = QStringLiteral("mapOccupations");
inline const QString MapPath = QStringLiteral("mapPath");
inline const QString MapReservations = QStringLiteral("mapReservations");
inline const QString MapSignals = QStringLiteral("mapSignals");
inline const QString Marker = QStringLiteral("marker");
inline const QString Name = QStringLiteral("name");
inline const QString OccupationsAvailable = QStringLiteral("occupationsAvailable");
inline const QString Page = QStringLiteral("page");
inline const QString Pages = QStringLiteral("pages");
inline const QString PathAvailable = QStringLiteral("pathAvailable");
inline const QString PathSize = QStringLiteral("pathSize");
inline const QString PathStale = QStringLiteral("pathStale");
inline const QString Positioned = QStringLiteral("positioned");
inline const QString PositionedCount = QStringLiteral("positionedCount");
inline const QString ReservationsAvailable = QStringLiteral("reservationsAvailable");
inline const QString SelectedTrackId = QStringLiteral("selectedTrackId");
inline const QString SelectedTrain = QStringLiteral("selectedTrain");
inline const QString SelectedTrainId = QStringLiteral("selectedTrainId");
inline const QString SignalCount = QStringLiteral("signalCount");
inline const QString Signals = QStringLiteral("signals");
inline const QString SignalStateCount = QStringLiteral("signalStateCount");
inline const QString SignalTextureCount = QStringLiteral("signalTextureCount");
inline const QString SpecificState = QStringLiteral("specificState");
inline const QString Speed = QStringLiteral("speed");
inline const QString SpeedAvailable = QStringLiteral("speedAvailable");
inline const QString SpeedDefaulted = QStringLiteral("speedDefaulted");
inline const QString StateAvailable = QStringLiteral("stateAvailable");
inline const QString Station = QStringLiteral("station");
inline const QString StationCount = QStringLiteral("stationCount");
inline const QString StationId = QStringLiteral("stationId");
inline const QString Stations = QStringLiteral("stations");
inline const QString Status = QStringLiteral("status");
inline const QString TexturePath = QStringLiteral("texturePath");
inline const QString TextureState = QStringLiteral("textureState");
inline const QString TextureUrl = QStringLiteral("textureUrl");
inline const QString Track = QStringLiteral("track");
inline const QString TrackCount = QStringLiteral("trackCount");
inline const QString Tracks = QStringLiteral("tracks");
inline const QString Train = QStringLiteral("train");
inline const QString TrainCount = QStringLiteral("trainCount");
inline const QString Trains = QStringLiteral("trains");
inline const QString Updated = QStringLiteral("updated");
inline const QString UsageStale = QStringLiteral("usageStale");
inline const QString ViewRevision = QStringLiteral("viewRevision");

}  // namespace quarro::key
