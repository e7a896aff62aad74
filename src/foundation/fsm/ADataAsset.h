#pragma once
// ADataAsset: base of data assets that take in rows of data (a table read at run time, an
// answer from a server) through AddData. Derived assets reflect themselves with
// ENGINE_TYPE(MyData, ::ADataAsset) and load by resource path like any data asset.
#include "engine/core/Asset.h"
#include "engine/core/TypeInfo.h"

#include <map>
#include <string>
#include <vector>

class ADataAsset : public engine::Asset {
    ENGINE_TYPE(ADataAsset, ::engine::Asset)
public:
    // One row: values by column name.
    using Row = std::map<std::string, engine::Json>;

    // Takes in rows; _result says whether the source produced them successfully.
    virtual void AddData(const std::vector<Row>& _data, bool _result) = 0;
    // For assets that play a sound by name; the base does nothing.
    virtual void PlaySound(const std::string& _soundName) {}
};
