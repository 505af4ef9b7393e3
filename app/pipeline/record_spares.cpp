#include "pipeline/record_spares.h"

#include <utility>

namespace quarro {

void RecordSpares::keep(Snapshot& released) {
    auto tables =
        std::tie(released.trainTable, released.serviceTable, released.detailTable,
                 released.trackTable, released.stationTable, released.signalTable,
                 released.nodeTable, released.signalStateTable, released.signalTextureTable);
    const std::lock_guard guard(lock);
    [&]<std::size_t... Kind>(std::index_sequence<Kind...>) {
        ((std::get<Kind>(spares) = std::move(std::get<Kind>(tables))), ...);
    }
    (std::make_index_sequence<std::tuple_size_v<decltype(tables)>>{});
}

}  // namespace quarro
