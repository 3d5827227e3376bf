// ZListDataInterface: the rows a list element shows (saved games, profiles, levels, bindings),
// with defaults for everything a row source may leave alone. ZTableDataInterface: the cells a
// table element shows. The game's own row sources derive from these.
#pragma once

class zstring;

class ZListDataInterface {
public:
    virtual ~ZListDataInterface() = default;
    virtual void GetText(int row, int column, zstring& text) = 0;
    virtual void Click(int) {}
    // ZW_SELECT goes to Click(row); other events are ignored.
    virtual void Click(int row, int event);
    virtual void Enable(int) {}
    virtual bool GetEnabled(int) { return false; }
    virtual void FocusChanged(int) {}
    virtual void Setup() = 0;
    virtual int GetNumOfElements() = 0;
    virtual void SetWindow(const char*) {}
    virtual void Close() {}
    virtual int GetMaxNumOfButtons() { return 4; }
    virtual int GetFocus() { return 0; }
    virtual int GetSelectedItem() { return -1; }
    virtual void Cancel() {}
    virtual void Update() {}
    virtual bool IgnoreLineInGUI(int) { return false; }
    virtual const char* GetColorSet(int) { return nullptr; }
    virtual const char* GetButtonGraphic(int) { return nullptr; }
    // Whether a row's data was found damaged (the profile list says so of its profiles).
    virtual bool ContainsCorruptData() { return false; }
    // The n-th button graphic of a row: GetButtonGraphic(row) first, then none.
    virtual const char* GetButtonGraphicMultiple(int row, int n) { return n == 0 ? GetButtonGraphic(row) : nullptr; }
};

// The hideout's level list: the hideout, the levels completed in order and the next one.
class ZLevelList : public ZListDataInterface {
public:
    void GetText(int row, int column, zstring& text) override;
    void Click(int row) override;
    // Counts the levels completed in order (at most 13): rows = completed + 1, + 1 below 13.
    void Setup() override;
    int GetNumOfElements() override { return m_iRows; }
    // The rows for a count of levels completed in order.
    static int RowsFor(int completed) { return completed + 1 + (completed < 13 ? 1 : 0); }
    int m_iRows = 0;
};

// The clean-up sums after a mission: four rows of a count and its price.
class ZOnlineLevelStats : public ZListDataInterface {
public:
    void GetText(int row, int column, zstring& text) override;
    void Setup() override {}
    int GetNumOfElements() override { return 4; }
};

class ZTableDataInterface {
public:
    virtual ~ZTableDataInterface() = default;
    virtual void GetHeaderText(int column, zstring& text) = 0;
    // Called after the headers are set and after the cells are set.
    virtual void HeadersSet() {}
    virtual void CellsSet() {}
    virtual void GetCellText(int row, int column, zstring& text) = 0;
    // Select on the header of a column: the row shown at the top plus that column.
    virtual void Activate(int) {}
    virtual void Setup() {}
    virtual void GetSize(int& rows, int& columns) = 0;
};
