#pragma once

// The rule that enables the picture and movie commands, for the controls that change its
// conditions.
class ImageExportStatus {
public:
    virtual ~ImageExportStatus() = default;

    // Enables the picture and movie commands only while an export is possible.
    virtual void validateImageExport() = 0;
};
