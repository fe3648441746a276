#pragma once
// The picture lists (glyph sets) that the bars and panels draw their images from.

class TdmPictures {
public:
    TdmPictures();
    ~TdmPictures();
    TdmPictures(const TdmPictures&) = delete;
    TdmPictures& operator=(const TdmPictures&) = delete;

    [[nodiscard]] static TdmPictures* instance();
};
