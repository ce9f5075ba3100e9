// The asset tree as the page's packs bring it in (web/packs.pre.js): what is
// here yet, the game's wishes for what comes next, the size of a picture on
// its way. Answers "here" for everything once every pack has landed.
#pragma once

#include "engine/AssetAvailability.h"

namespace web {

class WebAssets : public engine::AssetAvailability {
public:
    bool isHere(const std::string& relativePath) override;
    void want(const std::vector<std::string>& relativePaths) override;
    bool pictureSize(const std::string& relativePath, int& width, int& height) override;
    std::vector<std::string> comingIn(const std::string& relativeDir) override;
    std::uint64_t arrivals() override;
    std::string trouble() override;

private:
    bool allHere();
    bool allHere_ = false;
};

}  // namespace web
