"""The UIRect fields of a layout element, shared by the scripts that write data/UI layouts."""


def rect(pos, size, anchor=(0.5, 0.5), pivot=(0.5, 0.5), anchor_max=None):
    """Placed at pos from the anchor (stretched to anchor_max when given), size beyond the anchors' span."""
    amax = anchor_max or anchor
    return {"anchorMin": {"x": anchor[0], "y": anchor[1]}, "anchorMax": {"x": amax[0], "y": amax[1]},
            "pivot": {"x": pivot[0], "y": pivot[1]}, "anchoredPosition": {"x": pos[0], "y": pos[1]},
            "sizeDelta": {"x": size[0], "y": size[1]}}
